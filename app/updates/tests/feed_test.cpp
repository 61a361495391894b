/*
 * Tests the feed decoder, the dotted-version comparison, the folder-name check and the address
 * rules of the updates code. Each test walks a table of inputs and their expected answers, and
 * every failing expectation prints the input it was given.
 */
#include <gtest/gtest.h>

#include "UpdateFeed.h"

using namespace zarvik::updates;

TEST(UpdateFeed, DecodesTheReleaseAndIgnoresWhatItDoesNotKnow) {
  // Unknown keys at both levels ("extra", "more") are accepted and dropped. A null notes value
  // counts as absent, not as an error.
  auto feed = decodeFeed(R"({"linux":{"version":"1.4","download":"https://x/d","extra":1},"notes":null,"more":[]})");
  ASSERT_TRUE(feed);
  EXPECT_EQ(feed->release.version, "1.4");
  EXPECT_EQ(feed->release.download, "https://x/d");
  // file and sha256 are optional and stay empty when the release entry omits them.
  EXPECT_FALSE(feed->release.file);
  EXPECT_FALSE(feed->release.sha256);
  EXPECT_FALSE(feed->notes);

  // With every optional field present, each value comes back verbatim, including the upper-case
  // digest.
  feed = decodeFeed(R"({"linux":{"version":"2","download":"d","file":"f","sha256":"AB"},"notes":"Faster"})");
  ASSERT_TRUE(feed);
  EXPECT_EQ(*feed->release.file, "f");
  EXPECT_EQ(*feed->release.sha256, "AB");
  EXPECT_EQ(*feed->notes, "Faster");
}

// Every body here must decode to nothing: not JSON, the wrong top-level type, a missing or null
// linux entry, a required field missing, a field of the wrong type, or a document cut short.
TEST(UpdateFeed, RejectsWholeDocumentsThatAreNotTheFeed) {
  for (const char* body : {
           "", "<?xml version=\"1.0\"?><feed/>", "[]", "{}", R"({"linux":null})",
           R"({"linux":{"version":"1.4"}})",               // no download
           R"({"linux":{"version":1.4,"download":"d"}})",  // version not text
           R"({"linux":{"version":"1.4","download":"d","file":3}})",
           R"({"linux":{"version":"1.4","download":"d"},"notes":5})",
           R"({"mac":{"version":"1.4","download":"d"}})",          // another platform's release
           "{\"linux\":{\"version\":\"1.4\",\"download\":\"d\"}",  // cut short
       })
    EXPECT_FALSE(decodeFeed(body)) << body;
}

TEST(UpdateFeed, ComparesDottedVersions) {
  struct Case {
    const char* candidate;
    const char* current;
    bool newer;
  };
  // The table expects the following. Parts compare as numbers ("1.10" beats "1.9"). "1.2" and
  // "1.2.0" are equal in both directions. A suffix such as "b" or "-beta" keeps the candidate from
  // counting as newer, while "1.2" is newer than "1.2-beta". A part too long to hold gives false.
  for (const Case& c : std::initializer_list<Case>{{"1.10", "1.9", true},
                                                   {"1.9", "1.10", false},
                                                   {"1.2", "1.2.0", false},
                                                   {"1.2.0", "1.2", false},
                                                   {"1.2.1", "1.2", true},
                                                   {"2", "1.9.9", true},
                                                   {"1.3b", "1.2", false},
                                                   {"1..5", "1.4", true},
                                                   {"1.2-beta", "1.2", false},
                                                   {"1.2", "1.2-beta", true},
                                                   {"", "0", false},
                                                   {"0.0.1", "", true},
                                                   {"+2", "1", true},
                                                   {"-1", "0", false},
                                                   {"1.99999999999999999999", "1.1", false},
                                                   {"2.0", "2.0", false},
                                                   {"1.+-2", "1.0", false},
                                                   {"..", "0", false},
                                                   {"1", "0", true}}) {
    // The message names both versions, so a failing row can be found in the table.
    EXPECT_EQ(isNewerVersion(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
  }
}

// A version may name a folder only as one plain component. Empty names, the dot names, either kind
// of separator, spaces and a trailing newline are all refused.
TEST(UpdateFeed, VersionNamesAFolderOnlyWhenItIsOnePlainName) {
  for (const char* ok : {"1.4.2", "2.0-rc1", "1.0+build_7"}) EXPECT_TRUE(usableFolderName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "../x", "1/2", "/abs", "1 2", "a\\b", "1.4\n"})
    EXPECT_FALSE(usableFolderName(bad)) << bad;
}

// Plain http is accepted only for loopback hosts: 127.x.x.x, localhost and [::1]. Hosts that
// merely begin with those names, or that carry them before an @, are refused, as are other schemes
// and an https address with no host.
TEST(UpdateFeed, AddressesMustBeHttpsOrThisMachine) {
  for (const char* ok : {"https://tovarin.com/x", "HTTPS://a", "http://127.0.0.1:8080/f", "http://localhost/f",
                         "http://[::1]:9/f", "http://127.2.3.4/"})
    EXPECT_TRUE(addressAllowed(ok)) << ok;
  for (const char* bad : {"http://tovarin.com/x", "ftp://127.0.0.1/", "file:///etc/passwd", "http://127.evil.com/",
                          "http://localhost.evil.com/", "http://127.0.0.1@evil.com/", "https://", "zarvik"})
    EXPECT_FALSE(addressAllowed(bad)) << bad;
  // feedAddress appends the fixed feed path to the base, and a trailing slash on the base is not
  // doubled.
  EXPECT_EQ(feedAddress("https://tovarin.com"), "https://tovarin.com/zarvik-keyboard/latest.json");
  EXPECT_EQ(feedAddress("https://tovarin.com/"), "https://tovarin.com/zarvik-keyboard/latest.json");
}
