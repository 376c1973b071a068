// Names with blanks and of double-byte characters, against a real server.
#include "file/url/ftp_fixture.h"

namespace {

class FtpNamesTest : public FtpTest {
protected:
    void SetUp() override { server.MakeDirectory("dir.d"); }
};

// Where the process's code page is 932, two characters whose second bytes are '\' and '|'.
const std::string kDoubleByte = "\x83\x5C\x83\x7C.txt";

}  // namespace

TEST_F(FtpNamesTest, ANameWithABlankIsTransferred) {
    server.Put("dir.d\\b c.txt", "blank");
    EXPECT_NE(Fio_DownloadToFile(Url("dir.d/b c.txt"), Path("local").c_str()), 0);
    EXPECT_EQ(ContentOf(Path("local")), "blank");
    EXPECT_NE(Fio_UrlPutFile(Url("dir.d/d e.txt"), Path("local").c_str()), 0);
    EXPECT_EQ(server.ContentOf("dir.d\\d e.txt"), "blank");
}

TEST_F(FtpNamesTest, ANameOfDoubleByteCharactersGoesThereAndBack) {
    if (GetACP() != 932) GTEST_SKIP() << "the process's code page is not 932";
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

// The second bytes of these two characters are 'A' and 'a'.
TEST_F(FtpNamesTest, CharactersThatDifferInTheCaseOfAByteAreDifferentNames) {
    if (GetACP() != 932) GTEST_SKIP() << "the process's code page is not 932";
    char* url = Url("dir.d/\x83\x61.txt");
    EXPECT_NE(Fio_UrlPutFile(url, MakeFile("local", "").c_str()), 0);
    EXPECT_EQ(Fio_IsFileExist(Url("dir.d/\x83\x61.TXT")), 1);
    EXPECT_EQ(Fio_IsFileExist(Url("dir.d/\x83\x41.txt")), 0);
    EXPECT_EQ(Fio_UrlDeleteFile(Url("dir.d/\x83\x41.txt")), 0);
    EXPECT_EQ(Fio_UrlDeleteFile(url), 1);
}

TEST_F(FtpNamesTest, AUrlOfDoubleByteCharactersHasItsParts) {
    if (GetACP() != 932) GTEST_SKIP() << "the process's code page is not 932";
    std::string url = "ftp://\x83\x5C:\x83\x7C@host/\x83\x5C/" + kDoubleByte, before = url;
    CXString host, user, password, path;
    EXPECT_EQ(Fio_UrlCrack(url.data(), host, user, password, path), 1);
    EXPECT_STREQ(host, "host");
    EXPECT_STREQ(user, "\x83\x5C");
    EXPECT_STREQ(password, "\x83\x7C");
    EXPECT_EQ(std::string(path), "/\x83\x5C/" + kDoubleByte);
    EXPECT_EQ(url, before);
}
