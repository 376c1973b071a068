// Urls taken apart, and what needs no server to fail.
#include "file/file_fixture.h"

#include <cstring>

namespace {

class UrlCrackTest : public FileTest {};

struct Parts {
    std::string host, user, password, path;

    bool operator==(const Parts&) const = default;
};

void PrintTo(const Parts& parts, std::ostream* out) {
    *out << parts.host << " | " << parts.user << " | " << parts.password << " | " << parts.path;
}

// A copy of a text at the very end of memory, which may be written to or not.
class TextAtTheEnd {
public:
    TextAtTheEnd(const std::string& text, bool writable) {
        size_t room = (text.size() + kPage) / kPage * kPage;  // with the NUL
        m_pages = static_cast<char*>(
            VirtualAlloc(nullptr, room + kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        m_text = strcpy(m_pages + room - text.size() - 1, text.c_str());
        DWORD old;
        VirtualProtect(m_pages + room, kPage, PAGE_NOACCESS, &old);
        if (!writable) VirtualProtect(m_pages, room, PAGE_READONLY, &old);
    }
    TextAtTheEnd(const TextAtTheEnd&) = delete;
    ~TextAtTheEnd() { VirtualFree(m_pages, 0, MEM_RELEASE); }

    operator const char*() const { return m_text; }

private:
    static constexpr size_t kPage = 4096;
    char* m_pages;
    const char* m_text;
};

const Parts kRefused = {"refused", "", "", ""};

Parts CrackIn(const std::string& url, bool writable) {
    CXString host("?"), user("?"), password("?"), path("?");
    TextAtTheEnd text(url, writable);
    int answer = Fio_UrlCrack(text, host, user, password, path);
    EXPECT_STREQ(text, url.c_str());
    if (!answer) return kRefused;
    return {host.GetData(), user.GetData(), password.GetData(), path.GetData()};
}

// "refused" stands for the answer 0.
Parts Crack(const std::string& url) {
    Parts parts = CrackIn(url, true);
    EXPECT_EQ(CrackIn(url, false), parts) << url;
    return parts;
}

}  // namespace

TEST_F(UrlCrackTest, AUrlHasFourParts) {
    EXPECT_EQ(Crack("ftp://user:secret@host/dir/name.ext"),
              (Parts{"host", "user", "secret", "/dir/name.ext"}));
}

TEST_F(UrlCrackTest, PartsThatAreAbsentAreEmpty) {
    EXPECT_EQ(Crack("ftp://host/name"), (Parts{"host", "", "", "/name"}));
    EXPECT_EQ(Crack("ftp://user@host/name"), (Parts{"host", "user", "", "/name"}));
    EXPECT_EQ(Crack("ftp://user:secret@host"), (Parts{"host", "user", "secret", ""}));
    EXPECT_EQ(Crack("ftp://host"), (Parts{"host", "", "", ""}));
    EXPECT_EQ(Crack("ftp://host/"), (Parts{"host", "", "", "/"}));
}

TEST_F(UrlCrackTest, EachPartComesWithAndWithoutTheOthers) {
    struct Login {
        const char *text, *user, *password;
    };
    const Login kLogins[] = {{"", "", ""},
                             {"user@", "user", ""},
                             {"user:@", "user", ""},
                             {"user:secret@", "user", "secret"}};
    for (const char* scheme : {"ftp", "FTP", "http"})
        for (const Login& login : kLogins)
            for (const char* port : {"", ":21", ":2121"})
                for (const char* path : {"", "/", "/a", "/dir.d/a.txt", "/dir/sub/"}) {
                    std::string url =
                        std::string(scheme) + "://" + login.text + "host" + port + path;
                    EXPECT_EQ(Crack(url), (Parts{"host", login.user, login.password, path})) << url;
                }
}

// Nothing asks for it as a part of its own.
TEST_F(UrlCrackTest, WhatFollowsAQuestionMarkOrANumberSignBelongsToThePath) {
    EXPECT_EQ(Crack("ftp://host/a.txt?b=c"), (Parts{"host", "", "", "/a.txt?b=c"}));
    EXPECT_EQ(Crack("ftp://host/a#1.txt"), (Parts{"host", "", "", "/a#1.txt"}));
    EXPECT_EQ(Crack("http://host/a.htm?b#c"), (Parts{"host", "", "", "/a.htm?b#c"}));
}

TEST_F(UrlCrackTest, ThePortIsNoPartOfTheHost) {
    EXPECT_EQ(Crack("ftp://host:2121/name"), (Parts{"host", "", "", "/name"}));
    EXPECT_EQ(Crack("ftp://user:secret@host:21/name"), (Parts{"host", "user", "secret", "/name"}));
}

TEST_F(UrlCrackTest, EscapesStayAsTheyStand) {
    EXPECT_EQ(Crack("ftp://us%40er:se%3Acret@host/a%20b/%C4.txt"),
              (Parts{"host", "us%40er", "se%3Acret", "/a%20b/%C4.txt"}));
}

TEST_F(UrlCrackTest, UrlsOfOtherSchemesCrackToo) {
    EXPECT_EQ(Crack("http://host/dir/page.htm"), (Parts{"host", "", "", "/dir/page.htm"}));
}

TEST_F(UrlCrackTest, WhatIsNoUrlAnswersZeroAndChangesNothing) {
    EXPECT_EQ(Crack("c:\\dir\\name"), kRefused);
    EXPECT_EQ(Crack("name"), kRefused);
    EXPECT_EQ(Crack(""), kRefused);
    CXString host("h"), user("u"), password("p"), path("t");
    EXPECT_EQ(Fio_UrlCrack(nullptr, host, user, password, path), 0);
    EXPECT_EQ(Fio_UrlCrack("c:\\dir", host, user, password, path), 0);
    EXPECT_STREQ(host, "h");
    EXPECT_STREQ(user, "u");
    EXPECT_STREQ(password, "p");
    EXPECT_STREQ(path, "t");
}

TEST_F(UrlCrackTest, TheUrlMayBeOneOfTheParts) {
    CXString host("ftp://user:secret@host/name"), user, password, path;
    EXPECT_EQ(Fio_UrlCrack(host, host, user, password, path), 1);
    EXPECT_STREQ(host, "host");
    EXPECT_STREQ(user, "user");
    EXPECT_STREQ(path, "/name");
}

TEST_F(UrlCrackTest, OneTextForAllPartsHoldsTheLast) {
    CXString all;
    EXPECT_EQ(Fio_UrlCrack("ftp://user:secret@host/name", all, all, all, all), 1);
    EXPECT_STREQ(all, "/name");
}

TEST_F(UrlCrackTest, ACopyThatSharesTheUrlsTextIsWholeAfterwards) {
    CXString url("ftp://user:secret@host/name");
    CXString copy = url;
    CXString host, user, password, path;
    EXPECT_EQ(Fio_UrlCrack(url, host, user, password, path), 1);
    EXPECT_STREQ(copy, "ftp://user:secret@host/name");
}

TEST_F(UrlCrackTest, PartsOfAnyLengthAreWhole) {
    std::string user(300, 'u'), password(300, 'p'), path = "/" + std::string(1000, 'n');
    EXPECT_EQ(Crack("ftp://" + user + ":" + password + "@host" + path),
              (Parts{"host", user, password, path}));
}

// Wine tells places in such a url that lie elsewhere in it, or behind its end.
TEST_F(UrlCrackTest, PartsOfAUrlThatIsNoTextOfTheCodePageStayWithinIt) {
    for (const std::string bytes : {"\xFF", "\x83", "\xE3\x81", "\x80\x80\x80", "\x83\xFF\xA0"})
        for (const std::string& url :
             {"ftp://host/" + bytes, "ftp://" + bytes + "/" + bytes, "ftp://host" + bytes,
              "ftp://" + bytes + ":" + bytes + "@host/" + bytes + bytes,
              "ftp://user:" + bytes + bytes + bytes + bytes + "@h/a"}) {
            Parts parts = Crack(url);
            if (parts == kRefused) continue;
            for (const std::string& part : {parts.host, parts.user, parts.password, parts.path})
                EXPECT_NE(url.find(part), std::string::npos) << url << ": " << part;
        }
}
