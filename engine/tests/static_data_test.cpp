// The application's view of the engine's static data: layouts, on-screen
// key groups and the Bijoy converter.
#include <gtest/gtest.h>

#include <unordered_set>

#include "Bijoy.h"
#include "KeyboardLayout.h"
#include "OnscreenGroup.h"

namespace zarvik {
namespace {

// Five layouts come back, each with exactly 47 keys. The last assertion checks that all() returns
// the same object on every call.
TEST(KeyboardLayouts, ReadFromTheEngine) {
  const auto& all = KeyboardLayout::all();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].id, "probhat");
  EXPECT_EQ(all[4].id, "bornona");
  for (const auto& l : all) EXPECT_EQ(l.keys.size(), 47u) << l.id;
  const auto& b = all[0].keys.at("B");
  // The B key has only its normal and shift states; the other two are empty.
  EXPECT_EQ(b, (KeyboardLayout::KeyStates{"ব", "ভ", std::nullopt, std::nullopt}));
  EXPECT_EQ(&KeyboardLayout::all(), &all);
}

// Key states may be null or absent, and both decode as empty, but every layout member such as
// comment is required.
TEST(KeyboardLayouts, DecodingNeedsEveryMemberButStates) {
  auto ok = nlohmann::json::parse(
      R"({"id":"x","name":"X","version":"","developer":"","comment":"","keys":{"A":{"normal":"া","shift":null}}})");
  auto l = ok.get<KeyboardLayout>();
  EXPECT_EQ(l.keys.at("A").normal, "া");
  EXPECT_FALSE(l.keys.at("A").shift);
  EXPECT_FALSE(l.keys.at("A").altGr);

  // The cases are a missing comment, keys given as an array, and a non-string normal state; each
  // must throw nlohmann::json::exception.
  for (const char* bad :
       {R"({"id":"x","name":"X","version":"","developer":"","keys":{}})",
        R"({"id":"x","name":"X","version":"","developer":"","comment":"","keys":[]})",
        R"({"id":"x","name":"X","version":"","developer":"","comment":"","keys":{"A":{"normal":1}}})"}) {
    EXPECT_THROW(nlohmann::json::parse(bad).get<KeyboardLayout>(), nlohmann::json::exception) << bad;
  }
}

TEST(OnscreenGroups, ReadFromTheEngine) {
  const auto& all = OnscreenGroup::all();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[0].id, "consonants");
  // The sixth group's first row holds four keys, and the second of them is Space with width 5.
  const auto& keys = all[5].rows.at(0);
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[1], (OnscreenGroup::Key{"Space", "", "space", 5.0}));
  // The label can differ from the inserted text. Here the label puts a dotted circle before the
  // vowel sign, and the key name is absent.
  EXPECT_EQ(all[1].rows[0][0], (OnscreenGroup::Key{"\u25CC\u09BE", "\u09BE", std::nullopt, 1.0}));

  // Keys are equal and hashed over all four fields.
  std::unordered_set<OnscreenGroup::Key> set;
  for (const auto& g : all) {
    for (const auto& r : g.rows) set.insert(r.begin(), r.end());
  }
  // Lookups that differ only in width, or only in the key name, miss, so equality and the hash
  // both cover those fields.
  EXPECT_TRUE(set.count(OnscreenGroup::Key{"Space", "", "space", 5.0}));
  EXPECT_FALSE(set.count(OnscreenGroup::Key{"Space", "", "space", 4.0}));
  EXPECT_FALSE(set.count(OnscreenGroup::Key{"Space", "", std::nullopt, 5.0}));
}

TEST(OnscreenGroups, KeyDecodingNeedsLabelTextAndWidth) {
  auto k = nlohmann::json::parse(R"({"label":"ক","text":"ক","width":1.0})").get<OnscreenGroup::Key>();
  // The key name is optional, while the loop shows that leaving out any one of label, text or
  // width throws.
  EXPECT_FALSE(k.key);
  for (const char* bad : {R"({"label":"ক","text":"ক"})", R"({"label":"ক","width":1})", R"({"text":"ক","width":1})"}) {
    EXPECT_THROW(nlohmann::json::parse(bad).get<OnscreenGroup::Key>(), nlohmann::json::exception) << bad;
  }
}

TEST(BijoyConverter, Converts) {
  // Unicode Bangla becomes its Bijoy-encoded form, and empty input gives empty output.
  EXPECT_EQ(Bijoy::convert("আমার সোনার বাংলা"), "Avgvi †mvbvi evsjv");
  EXPECT_EQ(Bijoy::convert(""), "");
}

}  // namespace
}  // namespace zarvik
