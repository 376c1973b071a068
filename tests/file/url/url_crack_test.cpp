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

// "refused" stands for the answer 0.
Parts Crack(std::string url) {
    CXString host("?"), user("?"), password("?"), path("?");
    std::string before = url;
    if (!Fio_UrlCrack(url.data(), host, user, password, path)) return {"refused", "", "", ""};
    EXPECT_EQ(url, before);
    return {host.GetData(), user.GetData(), password.GetData(), path.GetData()};
}

const Parts kRefused = {"refused", "", "", ""};

// A text in a page that nothing may be written to.
class ReadOnlyText {
public:
    explicit ReadOnlyText(const char* text)
        : m_page(static_cast<char*>(
              VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))) {
        strcpy(m_page, text);
        DWORD old;
        VirtualProtect(m_page, 4096, PAGE_READONLY, &old);
    }
    ReadOnlyText(const ReadOnlyText&) = delete;
    ~ReadOnlyText() { VirtualFree(m_page, 0, MEM_RELEASE); }

    operator const char*() const { return m_page; }

private:
    char* m_page;
};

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

TEST_F(UrlCrackTest, AUrlThatCannotBeWrittenToCracksAlike) {
    ReadOnlyText url("ftp://user:secret@host/name");
    CXString host, user, password, path;
    EXPECT_EQ(Fio_UrlCrack(url, host, user, password, path), 1);
    EXPECT_STREQ(host, "host");
    EXPECT_STREQ(user, "user");
    EXPECT_STREQ(password, "secret");
    EXPECT_STREQ(path, "/name");
}

TEST_F(UrlCrackTest, TheUrlMayBeOneOfTheParts) {
    CXString host("ftp://user:secret@host/name"), user, password, path;
    EXPECT_EQ(Fio_UrlCrack(host, host, user, password, path), 1);
    EXPECT_STREQ(host, "host");
    EXPECT_STREQ(user, "user");
    EXPECT_STREQ(path, "/name");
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
