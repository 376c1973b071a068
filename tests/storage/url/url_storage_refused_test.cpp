// Storages behind urls of a machine on which no server listens.
#include "file/url/url_fixture.h"
#include "storage/streams/stream_kinds.h"
#include "support/allocation_failure.h"

namespace {

class UrlStorageRefusedTest : public UrlTest {};

}  // namespace

TEST_F(UrlStorageRefusedTest, AnUnreachableHostIsTheNetworkWithoutANameAndNothingIsLeft) {
    std::string local = MakeFile("local.stg", "old");
    for (const char* url : {"ftp://127.0.0.1/a.stg", "ftp://user:secret@127.0.0.1/dir.d/a.stg"}) {
        calls.Forget();
        long before = LiveBlocks();
        EXPECT_EQ(Thrown([&] { open_Storage(url, 1); }), "13 0 ") << url;
        EXPECT_EQ(Thrown([&] { open_UrlStorage(url, nullptr, 0); }), "13 0 ") << url;
        EXPECT_EQ(Thrown([&] { open_UrlStorage(url, local.c_str(), 0); }), "13 0 ") << url;
        EXPECT_EQ(calls.Texts().size(), 6u);  // each opens and connects
        calls.Forget();
        EXPECT_EQ(LiveBlocks(), before) << url;
    }
    EXPECT_EQ(ContentOf(local), "old");
}
