// Dictionary sync's records and files: digests, the canonical text checked
// against Python's json, the stored snapshot, the snapshot reader, the
// atomic writer, the "checked" time and the site rules.
#include "dictionary_sync.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "test_files.h"

using namespace zarvik;
using namespace zarvik::dictionary_sync;

namespace {

// Parses with parse_limited and expects success; on failure it yields a default json::Value so the
// test can go on.
json::Value parsed(std::string_view text) {
  std::string error;
  auto doc = parse_limited(text, &error);
  EXPECT_TRUE(doc) << text << ": " << error;
  return doc ? doc->root() : json::Value();
}

// Runs Debian's python3 on `script` with `input` on its standard input.
std::string python(const std::string& script, const std::string& input) {
  TempFolder dir;
  spit(dir / "in", input);
  spit(dir / "script.py", script);
  // The command runs through the shell, with the script's output redirected to a file in the
  // temporary folder.
  std::string command = "/usr/bin/python3 " + (dir / "script.py").string() + " < " + (dir / "in").string() + " > " +
                        (dir / "out").string();
  // A nonzero exit fails the test, but the output file is still read, so the comparison also
  // reports.
  EXPECT_EQ(std::system(command.c_str()), 0);
  return slurp(dir / "out");
}

}  // namespace

TEST(SyncDigest, Sha256OfKnownTexts) {
  // FIPS 180-4 example vectors.
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // quoted_digest only wraps its argument in double quotes.
  EXPECT_EQ(quoted_digest("ab"), "\"ab\"");
}

TEST(SyncCanonical, MatchesPythonSortedCompactJson) {
  // Every text without fractions or exponents: Python writes floats in
  // another form, so those are checked separately below.
  const std::vector<std::string> texts = {
      R"({"value":"b","source":"standard","key":"a"})",
      R"({"b":{"z":[1,{"y":null,"x":true}],"a":false},"a":-42,"":"empty key"})",
      R"({"বাংলা":"ক\tখ\"গ\\ঘ","ascii":"/slash \u007f \u001b \b\f\n\r","é":1,"e":2,"z":3})",
      R"({"dup":1,"dup":2})",
      R"([18446744073709551615,-9223372036854775808,0,-0,123])",
      R"({"k":"\ud83d\ude00 emoji","K":"capital","10":"digits","1":"one"})",
      R"({"entries":[{"source":"bangla","key":"k|করে","value":{"word":"করেন","bucket":"k"}}],"format":1})",
  };
  // One canonical line per input, compared with Python's output as a whole.
  std::string ours, input;
  for (const auto& t : texts) {
    ours += canonical_json(parsed(t)) + "\n";
    input += t + "\n";
  }
  std::string theirs = python(
      "import json, sys\n"
      "for line in sys.stdin.read().splitlines():\n"
      "    v = json.loads(line)\n"
      "    sys.stdout.buffer.write(json.dumps(v, sort_keys=True, separators=(',', ':'), ensure_ascii=False)"
      ".encode('utf-8') + b'\\n')\n",
      input);
  EXPECT_EQ(ours, theirs);
}

TEST(SyncCanonical, NumbersAndThePagedSnapshotText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"100.0", "100.0"},
      {"0.25", "0.25"},
      {"0.0", "0.0"},
      {"1e16", "1e16"},
      {"1.5e-7", "1.5e-7"},
      {"1e-5", "0.00001"},
      {"-2.5", "-2.5"},
      {"1e2", "100.0"},
      {"123456789012345678901", "1.2345678901234568e20"},  // beyond 64 bits: a double
      {"9999999999999998.0", "9999999999999998.0"},
      {"0.000001", "1e-6"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(canonical_json(parsed(in)), out) << in;

  json::Value entries = json::Value::array({parsed(R"({"value":"b","source":"standard","key":"a"})")});
  // The paged form is the canonical entries followed by "format", which is also the sorted key
  // order.
  std::string text = "{\"entries\":" + canonical_json(entries) + ",\"format\":1}";
  EXPECT_EQ(text, R"({"entries":[{"key":"a","source":"standard","value":"b"}],"format":1})");
}

// same_json keeps integer 1 apart from float 1.0, and tells null apart from a missing member. It
// ignores member order, respects array order and treats 0 and -0 as equal.
TEST(SyncCanonical, EqualityKeepsNumberTypesApart) {
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"1", "1.0", false},       {"1", "1", true},
      {"-1", "-1", true},        {R"({"a":1,"b":[2]})", R"({"b":[2],"a":1})", true},
      {"[1,2]", "[2,1]", false}, {R"("x")", R"("x")", true},
      {"null", "false", false},  {R"({"a":null})", "{}", false},
      {"1.5", "1.5", true},      {"0", "-0", true},
  };
  for (const auto& [a, b, equal] : cases) EXPECT_EQ(same_json(parsed(a), parsed(b)), equal) << a << " vs " << b;
}

TEST(SyncFiles, StoredSnapshotRoundTripsAndIsChecked) {
  TempFolder dir;
  const std::string body =
      "{\"entries\":[{\"key\":\"a\\tb\",\"source\":\"standard\",\"value\":\"বাংলা \\\"q\\\"\"}],\n\t\"format\":1}";
  // The digest as sha256sum gives it for the same bytes.
  spit(dir / "body", body);
  // sha256sum computes the digest independently over the same raw bytes, including the tab, the
  // newline and the UTF-8 text.
  std::string command = "sha256sum " + (dir / "body").string() + " > " + (dir / "sum").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  // sha256sum prints the 64 hex characters first, then the file name.
  const std::string digest = slurp(dir / "sum").substr(0, 64);
  ASSERT_EQ(sha256_hex(body), digest);

  // encode_cached writes "sha256" first and then the body as one JSON string, so the tab in the
  // body appears as the escape \t.
  const std::string encoded = encode_cached({digest, body});
  EXPECT_EQ(encoded.find('\t'), std::string::npos);
  EXPECT_NE(encoded.find("\\t"), std::string::npos);
  // The body's own backslash-quote is escaped once more in the stored string.
  EXPECT_NE(encoded.find("বাংলা \\\\\\\"q"), std::string::npos);
  EXPECT_TRUE(encoded.starts_with("{\"sha256\":\"" + digest + "\",\"body\":\""));
  spit(dir / "approved.json", encoded);
  auto read = read_cached(dir / "approved.json");
  ASSERT_EQ(read.index(), 0u) << std::get<1>(read);
  EXPECT_EQ(std::get<0>(read).body, body);

  // An uppercase copy of a valid digest is refused below as a mismatch, so the comparison is
  // case-sensitive.
  std::string upper = digest;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string b = R"("{\"format\":1,\"entries\":[]}")";
  const std::string empty_digest = sha256_hex(R"({"format":1,"entries":[]})");
  // An empty expected error means the file must read: extra members and the array form [digest,
  // body] are accepted. Otherwise the read must fail with that substring, which covers a duplicate
  // or missing field, trailing text and nesting 200 levels deep.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"body\":" + b + ",\"sha256\":\"" + empty_digest + "\",\"extra\":[1]}\n", ""},
      {"[\"" + empty_digest + "\"," + b + "]", ""},
      {R"({"sha256":"x","sha256":"y","body":""})", "duplicate field `sha256`"},
      {"{\"sha256\":\"" + upper + "\",\"body\":" + b + "}", "Cached dictionary checksum mismatch"},
      {R"({"sha256":"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"})", "missing field `body`"},
      {"{\"sha256\":\"\",\"body\":\"\"} x", "trailing characters"},
      {std::string(200, '[') + std::string(200, ']'), "recursion limit exceeded"},
  };
  for (const auto& [text, error] : cases) {
    spit(dir / "approved.json", text);
    auto r = read_cached(dir / "approved.json");
    if (error.empty()) {
      EXPECT_EQ(r.index(), 0u) << text << ": " << (r.index() ? std::get<1>(r) : "");
    } else {
      ASSERT_EQ(r.index(), 1u) << text;
      EXPECT_NE(std::get<1>(r).find(error), std::string::npos) << std::get<1>(r);
    }
  }
  // A file that does not exist is refused, not treated as empty.
  EXPECT_EQ(read_cached(dir / "missing.json").index(), 1u);
}

TEST(SyncFiles, AtomicWritesLeaveNoTemporaryAndTellWhyTheyFailed) {
  TempFolder dir;
  spit(dir / "approved.json", "old");
  EXPECT_EQ(write_atomically(dir / "approved.json", "new"), std::nullopt);
  EXPECT_EQ(slurp(dir / "approved.json"), "new");
  // After the write, only approved.json remains in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1) << "no temporary left";

  // A target that cannot be replaced stays as it was, and the error says why.
  std::filesystem::create_directories(dir / "checked" / "inside");
  auto error = write_atomically(dir / "checked", "1");
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "checked" / "inside"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 2) << "no temporary left";
}

TEST(SyncFiles, CheckedTimes) {
  // Plain decimal digits with at most one leading "+". Whitespace, a minus sign, exponents and
  // values past UINT64_MAX are refused.
  const std::vector<std::pair<std::string, std::optional<uint64_t>>> cases = {
      {"1700000000", 1700000000},
      {"+1700000000", 1700000000},
      {"1700000000\n", std::nullopt},
      {" 1", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"++1", std::nullopt},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(parse_checked(text), value) << text;
}

TEST(SyncFiles, SnapshotReaderRules) {
  struct Case {
    std::string text;
    std::string error;  // empty: reads
  };
  const std::vector<Case> cases = {
      {R"({"format":1,"entries":[{"source":"s","key":"k","value":null}]})", ""},
      {R"([2,[["s","k","v",null,[]]]])", ""},
      {R"({"entries":[],"format":1,"other":{"x":[1]}} )", ""},
      {R"({"format":1.0,"entries":[]})", "invalid type: floating point `1.0`"},
      {R"({"format":-1,"entries":[]})", "invalid value: integer `-1`"},
      {R"({"format":4294967296,"entries":[]})", "invalid value"},
      {R"({"format":1,"entries":null})", "invalid type: null"},
      {R"({"format":1,"entries":[{"source":"s","key":"k"}]})", "missing field `value`"},
      {R"({"format":1,"entries":[{"source":"s","key":"k","value":1,"previous":null}]})", "invalid type: null"},
      {R"({"format":1,"entries":[{"source":"s","key":"k","value":1,"key":"j"}]})", "duplicate field `key`"},
      {R"({"format":1})", "missing field `entries`"},
      {R"({"format":1,"entries":[]}])", "trailing characters"},
      // The object and the entry list are two levels: 125 more make 127.
      {"{\"format\":1,\"entries\":[" + std::string(125, '[') + std::string(125, ']') + "]}", "expected struct Entry"},
      {"{\"format\":1,\"entries\":[" + std::string(126, '[') + std::string(126, ']') + "]}",
       "recursion limit exceeded"},
  };
  for (const auto& c : cases) {
    auto r = read_feed(c.text);
    if (c.error.empty()) {
      EXPECT_EQ(r.index(), 0u) << c.text << ": " << (r.index() ? std::get<1>(r) : "");
      continue;
    }
    ASSERT_EQ(r.index(), 1u) << c.text;
    EXPECT_NE(std::get<1>(r).find(c.error), std::string::npos) << c.text << ": " << std::get<1>(r);
    // Every refusal message from the reader also gives the position, with " at line ".
    EXPECT_NE(std::get<1>(r).find(" at line "), std::string::npos) << std::get<1>(r);
  }
  // An entry without "base" or "previous" reads them both as null.
  auto feed = std::get<0>(read_feed(R"({"format":1,"entries":[{"source":"regex","key":"k","value":1}]})"));
  ASSERT_EQ(feed.entries.size(), 1u);
  EXPECT_EQ(feed.entries[0].base, nullptr);
  EXPECT_EQ(feed.entries[0].previous, nullptr);
}

TEST(SyncSites, PilotFileAndEnvironmentRules) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> pilots = {
      {R"({"site":"http://127.0.0.1:8080///"})", "http://127.0.0.1:8080"},
      {R"({"site":"http://127.0.0.1:+0080"})", "http://127.0.0.1:+0080"},
      {R"({"site":"http://127.0.0.1:65535"})", "http://127.0.0.1:65535"},
      {R"({"site":"http://127.0.0.1:0"})", std::nullopt},
      {R"({"site":"http://127.0.0.1:65536"})", std::nullopt},
      {R"({"site":"http://localhost:8080"})", std::nullopt},
      {R"({"site":"https://127.0.0.1:8080"})", std::nullopt},
      {R"({"site":"http://127.0.0.1:8080/path"})", std::nullopt},
      {R"({"site":"HTTP://127.0.0.1:8080"})", std::nullopt},
      {R"({"site":8080})", std::nullopt},
      {R"(["http://127.0.0.1:8080"])", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const auto& [text, site] : pilots) EXPECT_EQ(pilot_site(text), site) << text;

  // https is accepted with any host, port or path. http is accepted only for 127.x.x.x hosts or
  // [::1]. User info, queries, spaces, port 0 and octets above 255 are refused.
  const std::vector<std::pair<std::string, bool>> sites = {
      {"https://tovarin.com", true},
      {"https://dict.example.org:8443/base/", true},
      {"http://127.0.0.1:8080", true},
      {"http://127.1.2.3", true},
      {"http://[::1]:9000/", true},
      {"https://[2001:db8::1]", true},
      {"http://example.org", false},
      {"http://localhost:8080", false},
      {"http://127.0.0.1.example.org", false},
      {"http://127.0.0.1@example.org", false},
      {"ftp://example.org", false},
      {"", false},
      {"https://", false},
      {"https://host:0", false},
      {"https://host/a b", false},
      {"https://host?x=1", false},
      {"http://128.0.0.1", false},
      {"http://127.0.0.256", false},
  };
  for (const auto& [site, ok] : sites) EXPECT_EQ(acceptable_site(site), ok) << site;

  // Trailing slashes are trimmed before the API path is added; page_address appends the revision
  // and page number as a query.
  for (std::string site : {"http://127.0.0.1:8080", "http://127.0.0.1:8080/", "http://127.0.0.1:8080///"}) {
    EXPECT_EQ(manifest_address(site), "http://127.0.0.1:8080/api/zarvik/dictionaries");
    EXPECT_EQ(page_address(site, "ab", 3), "http://127.0.0.1:8080/api/zarvik/dictionaries?revision=ab&page=3");
  }
}

TEST(SyncSites, ResolutionOrder) {
  TempFolder dir;
  // Changes the process environment; the variable is unset again at the end so later tests see no
  // override.
  unsetenv("ZARVIK_SITE");
  EXPECT_EQ(resolve_site(dir.path), kBuiltinSite);
  setenv("ZARVIK_SITE", "https://mirror.example.org/", 1);
  // An acceptable site from the environment is used with its trailing slash kept; an unacceptable
  // one falls back to kBuiltinSite.
  EXPECT_EQ(resolve_site(dir.path), "https://mirror.example.org/");  // stored as given
  setenv("ZARVIK_SITE", "http://example.org", 1);
  EXPECT_EQ(resolve_site(dir.path), kBuiltinSite);
  // A pilot file inside the sync folder is not the data folder's.
  std::filesystem::create_directory(dir / "shared-dictionaries");
  // A pilot file in the shared-dictionaries subfolder is ignored.
  spit(dir / "shared-dictionaries" / "dictionary-sync-pilot.json", R"({"site":"http://127.0.0.1:9"})");
  EXPECT_EQ(resolve_site(dir.path), kBuiltinSite);
  spit(dir / "dictionary-sync-pilot.json", R"({"site":"http://127.0.0.1:9/"})");
  // A pilot file in the data folder is used, with its trailing slash stripped, while the
  // environment value is unacceptable.
  EXPECT_EQ(resolve_site(dir.path), "http://127.0.0.1:9");
  unsetenv("ZARVIK_SITE");
}
