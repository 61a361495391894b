// The compiled-in fixed layouts against the expected key maps, and typing
// through them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "fixed.h"
#include "unicode.h"

namespace zarvik::fixed {
namespace {

// One state of the expected table: code points in hex joined by '+', or '.'
// when the key gives nothing.
std::optional<std::string> expected_state(const std::string& cell) {
  if (cell == ".") return std::nullopt;
  std::string out;
  std::stringstream in(cell);
  std::string hex;
  while (std::getline(in, hex, '+')) unicode::append_utf8(out, static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
  return out;
}

TEST(BuiltinLayouts, OrderAndKeyCount) {
  const auto& list = layouts();
  const char* ids[] = {"probhat", "national-jatiya", "velmor-optima", "zidi-easy", "bornona"};
  ASSERT_EQ(list.size(), std::size(ids));
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].id, ids[i]);
    EXPECT_EQ(list[i].keys.size(), 47u) << ids[i];
    EXPECT_FALSE(list[i].name.empty());
    EXPECT_FALSE(list[i].developer.empty());
  }
  EXPECT_EQ(list[0].name, "Probhat");
  EXPECT_EQ(list[1].name, "National (Jatiya)");
  EXPECT_EQ(list[2].name, "Velmor Optima (uni)");
  EXPECT_NE(list[4].comment.find("\n\n"), std::string::npos);  // two paragraphs
  EXPECT_EQ(list[3].comment, "");
}

TEST(BuiltinLayouts, EveryKeyAndStateMatchesTheExpectedTable) {
  std::ifstream in(ZARVIK_TEST_FIXTURES "/layout-keys.txt");
  ASSERT_TRUE(in) << "fixture missing";
  std::set<std::pair<std::string, std::string>> seen;
  std::string line;
  size_t states = 0;
  while (std::getline(in, line)) {
    std::stringstream row(line);
    std::string id, key, cells[4];
    row >> id >> key >> cells[0] >> cells[1] >> cells[2] >> cells[3];
    const Layout* l = find_layout(id);
    ASSERT_NE(l, nullptr) << id;
    auto it = l->keys.find(key);
    ASSERT_NE(it, l->keys.end()) << id << " " << key;
    const KeyStates& k = it->second;
    const std::optional<std::string>* got[] = {&k.normal, &k.shift, &k.altGr, &k.shiftAltGr};
    for (int s = 0; s < 4; ++s, ++states)
      EXPECT_EQ(*got[s], expected_state(cells[s])) << id << " " << key << " state " << s;
    seen.insert({id, key});
  }
  EXPECT_EQ(seen.size(), 5u * 47u);
  EXPECT_EQ(states, 5u * 47u * 4u);
}

TEST(BuiltinLayouts, FindLayoutMatchesIdExactly) {
  EXPECT_NE(find_layout("probhat"), nullptr);
  for (std::string_view id : {"phonetic", "", "Probhat", "PROBHAT", "probhat ", "National (Jatiya)"}) {
    EXPECT_EQ(find_layout(id), nullptr) << id;
  }
}

// Types Latin characters (with Shift applied) on a built-in layout the way
// the composer does; AltGr keys are given as {'k', true}.
std::string type_keys(const char* id, std::initializer_list<std::pair<char32_t, bool>> keys, Options o = {}) {
  const Layout* l = find_layout(id);
  State s;
  for (auto [c, alt] : keys) {
    auto out = key_output(*l, c, alt);
    if (!out) return "<no output>";
    apply_output(s, *out, o);
  }
  return take_text(s);
}

TEST(BuiltinLayouts, TypingThroughKeys) {
  EXPECT_EQ(type_keys("probhat", {{'k', false}, {'/', false}, {']', false}}), "কও");
  EXPECT_EQ(type_keys("probhat", {{'k', false}, {'/', false}, {']', true}}), "কঔ");
  EXPECT_EQ(type_keys("probhat", {{'d', true}}), "");
  EXPECT_EQ(type_keys("probhat", {{'K', false}}), "খ");  // Shift or Caps Lock alike
  EXPECT_EQ(type_keys("probhat", {{'b', true}}), "<no output>");
  // velmor-optima: reph on Shift W, ya-phala on Shift H.
  EXPECT_EQ(type_keys("velmor-optima", {{'\'', false}, {'p', false}, {'W', false}}), "কর্ম");
  EXPECT_EQ(type_keys("velmor-optima", {{'k', false}, {'H', false}}), "র\u200D্য");
  EXPECT_EQ(type_keys("velmor-optima", {{'\'', false}, {'a', false}, {'H', false}}), "ক্র্য");
  Options old_kar;
  old_kar.oldKarOrder = true;
  EXPECT_EQ(type_keys("probhat", {{'[', false}, {'k', false}, {'a', false}}, old_kar), "কো");
  EXPECT_EQ(type_keys("probhat", {{'i', false}, {'k', false}, {'/', false}, {'x', false}}, old_kar), "ক্শি");
}

}  // namespace
}  // namespace zarvik::fixed
