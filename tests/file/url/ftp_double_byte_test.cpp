// Names of double-byte characters, against a real server. The process runs under code page 932.
#include "file/url/ftp_fixture.h"

namespace {

class FtpDoubleByteTest : public FtpTest {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 932u);
        server.MakeDirectory("dir.d");
    }
};

// Two characters whose second bytes are '\' and '|'.
const std::string kDoubleByte = "\x83\x5C\x83\x7C.txt";

}  // namespace

TEST_F(FtpDoubleByteTest, ANameOfDoubleByteCharactersGoesThereAndBack) {
    std::string local = MakeFile("local", "double");
    EXPECT_EQ(Fio_IsFileExist(Url("dir.d/" + kDoubleByte)), 0);
    EXPECT_NE(Fio_UrlPutFile(Url("dir.d/" + kDoubleByte), local.c_str()), 0);
    EXPECT_EQ(Fio_IsFileExist(Url("dir.d/" + kDoubleByte)), 1);
    EXPECT_NE(Fio_DownloadToFile(Url("dir.d/" + kDoubleByte), Path("back").c_str()), 0);
    EXPECT_EQ(ContentOf(Path("back")), "double");
    EXPECT_EQ(server.Count("STOR /dir.d/" + kDoubleByte), 1);
    // The backslash in the middle of a character ends no directory part.
    EXPECT_EQ(calls.Texts()[2], "FtpFindFirstFileA(/dir.d/*.txt, 0x84000000, 0)");
    EXPECT_EQ(Fio_UrlDeleteFile(Url("dir.d/" + kDoubleByte)), 1);
    EXPECT_EQ(Fio_IsFileExist(Url("dir.d/" + kDoubleByte)), 0);
}

// Wine sends the backslash of the probe's name as it stands.
TEST_F(FtpDoubleByteTest, ADirectoryWhoseNameEndsWithABackslashByteIsProbed) {
    EXPECT_EQ(Fio_UrlIsWritableDir(Url("dir.d/\x83\x5C")), 1);
    EXPECT_EQ(calls.Texts()[2], "FtpFindFirstFileA(/dir.d/\x83\x5C/*.tmp, 0x84000000, 0)");
    EXPECT_EQ(calls.Texts()[5].compare(0, 23, "FtpOpenFileA(/dir.d/\x83\x5C\\"), 0);
    EXPECT_EQ(server.Count("DELE /dir.d/\x83\x5C\\"), 1);
}

// The second bytes of these two characters are 'A' and 'a'.
TEST_F(FtpDoubleByteTest, CharactersThatDifferInTheCaseOfAByteAreDifferentNames) {
    char* url = Url("dir.d/\x83\x61.txt");
    EXPECT_NE(Fio_UrlPutFile(url, MakeFile("local", "").c_str()), 0);
    EXPECT_EQ(Fio_IsFileExist(Url("dir.d/\x83\x61.TXT")), 1);
    EXPECT_EQ(Fio_IsFileExist(Url("dir.d/\x83\x41.txt")), 0);
    EXPECT_EQ(Fio_UrlDeleteFile(Url("dir.d/\x83\x41.txt")), 0);
    EXPECT_EQ(Fio_UrlDeleteFile(url), 1);
}

TEST_F(FtpDoubleByteTest, AUrlOfDoubleByteCharactersHasItsParts) {
    std::string url = "ftp://\x83\x5C:\x83\x7C@host/\x83\x5C/" + kDoubleByte, before = url;
    CXString host, user, password, path;
    EXPECT_EQ(Fio_UrlCrack(url.data(), host, user, password, path), 1);
    EXPECT_STREQ(host, "host");
    EXPECT_STREQ(user, "\x83\x5C");
    EXPECT_STREQ(password, "\x83\x7C");
    EXPECT_EQ(std::string(path), "/\x83\x5C/" + kDoubleByte);
    EXPECT_EQ(url, before);
}
