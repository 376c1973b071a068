// Urls of a machine on which no server listens.
#include <winsock2.h>

#include "file/url/url_fixture.h"

#include <algorithm>

namespace {

// What a connection to the port of FTP comes to; 0 when somebody takes it.
int ErrorOfConnecting() {
    WSADATA started;
    WSAStartup(MAKEWORD(2, 2), &started);
    SOCKET socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(21);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int failed = connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int error = failed ? WSAGetLastError() : 0;
    closesocket(socket);
    WSACleanup();
    return error;
}

class RefusedTest : public UrlTest {
protected:
    void SetUp() override {
        ASSERT_EQ(ErrorOfConnecting(), WSAECONNREFUSED) << "something listens on port 21";
        m_local = MakeFile("local", "local");
    }
    // Every operation has tried to connect, and the local file is what it was.
    ~RefusedTest() override { EXPECT_EQ(ContentOf(m_local), "local"); }

    const char* Local() const { return m_local.c_str(); }
    // How often the library asks for a connection meanwhile.
    template <class Operation>
    int ConnectionsOf(Operation operation) {
        calls.Forget();
        operation();
        return int(std::count_if(
            calls.Texts().begin(), calls.Texts().end(),
            [](const std::string& text) { return text.compare(0, 16, "InternetConnectA") == 0; }));
    }

private:
    std::string m_local;
};

const char* const kUrls[] = {"ftp://127.0.0.1/dir.d/a.txt",
                             "ftp://user:secret@127.0.0.1/dir.d/a.txt",
                             "ftp://127.0.0.1:2121/a.txt", "http://127.0.0.1/a.txt"};

}  // namespace

TEST_F(RefusedTest, QuestionsAnswerZero) {
    for (const char* url : kUrls) {
        EXPECT_EQ(ConnectionsOf([&] { EXPECT_EQ(Fio_IsFileExist(url), 0) << url; }), 1);
        // The file, the probe's name, the probe.
        EXPECT_EQ(ConnectionsOf([&] { EXPECT_EQ(Fio_UrlIsWritableFile(url), 0) << url; }), 3);
        EXPECT_EQ(ConnectionsOf([&] { EXPECT_EQ(Fio_UrlIsWritableDir(url), 0) << url; }), 2);
        EXPECT_EQ(ConnectionsOf([&] { EXPECT_EQ(Fio_UrlDeleteFile(url), 0) << url; }), 1);
        EXPECT_EQ(Fio_IsWritableFile(url), 0) << url;
        EXPECT_EQ(FailureOf([&] { Fio_DeleteFile(url); }), Failure()) << url;
    }
}

TEST_F(RefusedTest, TransfersAnswerZero) {
    for (const char* url : kUrls) {
        EXPECT_EQ(ConnectionsOf([&] { EXPECT_EQ(Fio_DownloadToFile(url, Local()), 0) << url; }), 1);
        EXPECT_EQ(Fio_DownloadToFile(url, Path("new").c_str()), 0) << url;
        EXPECT_FALSE(Exists(Path("new"))) << url;
        // The file, its directory, the making of that.
        EXPECT_EQ(ConnectionsOf([&] { EXPECT_EQ(Fio_UrlPutFile(url, Local()), 0) << url; }), 3);
    }
}

// What goes wrong on the network has no code of its own.
TEST_F(RefusedTest, WhatRaisesRaisesTheUrl) {
    FioFileInfo info;
    for (const std::string url : kUrls) {
        auto raised = [&](int operation) { return Failure{QXERR_UNKNOWN, operation, url}; };
        EXPECT_EQ(FailureOf([&] { Fio_UrlGetFileInfo(url.c_str(), &info); }),
                  raised(QXOP_GET_INFORMATION));
        EXPECT_EQ(FailureOf([&] { Fio_GetFileInfo(url.c_str(), &info); }),
                  raised(QXOP_GET_INFORMATION));
        EXPECT_EQ(FailureOf([&] { Fio_UrlCreateDirectory(url.c_str()); }),
                  raised(QXOP_CREATE_DIRECTORY));
        EXPECT_EQ(FailureOf([&] { Fio_CreateDirectory(url.c_str()); }),
                  raised(QXOP_CREATE_DIRECTORY));
        EXPECT_EQ(FailureOf([&] { Fio_UrlOpen(url.c_str(), 0); }), raised(QXOP_OPEN));
        EXPECT_EQ(FailureOf([&] { Fio_Open(url.c_str(), QXFIO_OUTPUT); }), raised(QXOP_OPEN));
    }
}

TEST_F(RefusedTest, OutputIsAPlainCode9) {
    for (const char* url : kUrls) {
        EXPECT_EQ(FailureOf([&] { Fio_UrlOpenOut(url, 0); }),
                  (Failure{QXERR_ACCESS_DENIED, -1, ""}));
        EXPECT_EQ(FailureOf([&] { Fio_OpenOut(url, QXFIO_KEEP); }),
                  (Failure{QXERR_ACCESS_DENIED, -1, ""}));
    }
}
