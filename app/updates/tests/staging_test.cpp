/*
 * Drives stage against a local HTTP server that serves tarballs built with ReleaseKit and signed
 * with the fixture's key. Each test publishes archives through publish or release, builds a
 * StageRequest with request, calls stage, and checks the bundle path, the error text and what is
 * left on disk. The fixture's TestFolder holds the sources, the archives and the Updates staging
 * folder, and outsideStaging checks that staging wrote nothing else beside them. The full-disk
 * test runs stage in a forked child under a file-size limit.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <random>

#include "LocalHttpServer.h"
#include "ReleaseKit.h"
#include "Staging.h"

using namespace zarvik::updates;
namespace fs = std::filesystem;

namespace {

// What a StageRequest needs from one publication: the archive's digest and the address it is
// served at.
struct Published {
  std::string sha256;
  std::string url;
};

class Staging : public ::testing::Test {
 protected:
  // Serves the tarball and its signature under /r/<name>.
  Published publish(const fs::path& archive, const std::string& name, const ReleaseKey& signer) {
    const std::string bytes = readFile(archive);
    // Each answer is a status, a body and a third field that the redirect case fills with the
    // target address.
    server.answer("/r/" + name, {200, bytes, {}});
    server.answer("/r/" + name + ".sig", {200, signer.sign(bytes), {}});
    // The digest is taken from the local file, so it matches the served bytes. It is dereferenced
    // unchecked, so the archive must exist.
    return {*sha256OfFile(archive), server.url("/r/" + name)};
  }
  Published release(const std::string& version, const std::string& name = "z.tar.gz") {
    // Source folders start with src- and archives end in .tar.gz, which is what lets
    // outsideStaging skip them.
    makeBundle(work.path / ("src-" + name), version);
    EXPECT_TRUE(makeTarball(work.path / ("src-" + name), work.path / name));
    return publish(work.path / name, name, key);
  }
  StageRequest request(const Published& p, const std::string& version) {
    // Each version stages into its own folder, Updates/<version>, and the fixture key's public
    // half serves as the release key.
    return {p.url, p.sha256, version, work.path / "Updates" / version, key.publicKey()};
  }
  // Nothing may appear beside the staging folder.
  std::vector<std::string> outsideStaging() {
    std::vector<std::string> names;
    // Only the top level of the work folder is listed.
    for (const auto& e : fs::directory_iterator(work.path))
      if (e.path().filename() != "Updates" && !e.path().filename().string().starts_with("src-") &&
          !e.path().filename().string().ends_with(".tar.gz"))
        names.push_back(e.path().filename().string());
    return names;
  }

  TestFolder work;
  LocalHttpServer server;
  ReleaseKey key;
};

TEST_F(Staging, ProvesAndUnpacksARelease) {
  const auto p = release("1.5");
  const auto result = stage(request(p, "1.5"));
  ASSERT_TRUE(result.bundle) << result.error;
  // The bundle is unpacked into a fixed folder name inside the release folder.
  EXPECT_EQ(*result.bundle, work.path / "Updates/1.5/Zarvik");
  EXPECT_EQ(bundleVersion(*result.bundle), "1.5");
  EXPECT_TRUE(fs::exists(*result.bundle / "bin/zarvik"));
  EXPECT_FALSE(fs::exists(work.path / "Updates/1.5/Zarvik.tar.gz"));  // the archive is gone once unpacked
  // stage hands back a generation, and stillOurs tells whether that generation still owns the
  // release folder.
  EXPECT_TRUE(stillOurs(work.path / "Updates/1.5", result.generation));
  // A second run for the same version takes the folder over.
  const auto again = stage(request(p, "1.5"));
  ASSERT_TRUE(again.bundle);
  EXPECT_FALSE(stillOurs(work.path / "Updates/1.5", result.generation));
  EXPECT_TRUE(stillOurs(work.path / "Updates/1.5", again.generation));
}

TEST_F(Staging, RefusesWhatIsNotTheSignedPublishedRelease) {
  const auto p = release("1.5");
  ReleaseKey stranger;
  const std::string bytes = readFile(work.path / "z.tar.gz");
  struct Case {
    const char* what;
    std::function<void(StageRequest&)> change;
  };
  const std::vector<Case> cases = {
      {"digest differs", [](StageRequest& r) { r.sha256[0] = r.sha256[0] == 'a' ? 'b' : 'a'; }},
      {"digest with spaces", [](StageRequest& r) { r.sha256 = " " + r.sha256; }},
      {"another key signed it",
       [&](StageRequest&) {
         server.answer("/r/z.tar.gz.sig", {200, stranger.sign(bytes), {}});
       }},
      {"no signature",
       [&](StageRequest&) {
         server.answer("/r/z.tar.gz.sig", {404, "", {}});
       }},
      {"tarball 404",
       [&](StageRequest&) {
         server.answer("/r/z.tar.gz", {404, "", {}});
       }},
      {"tarball 206",
       [&](StageRequest&) {
         server.answer("/r/z.tar.gz", {206, bytes, {}});
       }},
      {"other version inside", [](StageRequest& r) { r.version = "1.6"; }},
      {"no release key", [](StageRequest& r) { r.publicKey.clear(); }},
      {"plain http to another host", [](StageRequest& r) { r.file = "http://example.invalid/z.tar.gz"; }},
      {"redirect to plain http",
       [&](StageRequest& r) {
         // The redirect points at the server's plain-http address, which must be refused even
         // though plain http to this machine is allowed.
         server.answer("/r/moved", {302, "", server.url("/r/z.tar.gz")});
         r.file = server.url("/r/moved");
       }},
  };
  // Each case first restores the correct tarball and signature, because several cases replace them
  // on the server. The change then breaks exactly one thing.
  for (const auto& c : cases) {
    server.answer("/r/z.tar.gz", {200, bytes, {}});
    server.answer("/r/z.tar.gz.sig", {200, key.sign(bytes), {}});
    auto r = request(p, "1.5");
    c.change(r);
    const auto result = stage(r);
    EXPECT_FALSE(result.bundle) << c.what;
    EXPECT_FALSE(result.error.empty()) << c.what;
    // A refused release must leave no unpacked bundle behind.
    EXPECT_FALSE(fs::exists(r.releaseFolder / "Zarvik")) << c.what;
  }
  // Failed runs must leave no stray files beside the staging folder.
  EXPECT_TRUE(outsideStaging().empty());
}

// Every archive here has a correct signature and digest, so only its contents can be refused, and
// the error text must name the reason.
TEST_F(Staging, RefusesArchivesThatReachOutOfTheirFolder) {
  const fs::path src = work.path / "src-bad";
  makeBundle(src, "1.5");
  fs::create_directories(src / "sub");
  // /etc is absolute and ../.. climbs two levels from sub, so both links point outside the staging
  // folder.
  fs::create_symlink("/etc", src / "etc-link");
  fs::create_symlink("../..", src / "sub/up");
  writeFile(work.path / "victim", "keep");
  struct Case {
    const char* what;
    std::vector<std::string> tarArgs;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"absolute name", {"-P", (work.path / "victim").string()}, "outside its folder"},
      {"dot-dot name", {"-P", "bin/../../victim"}, "outside its folder"},
      {"link to an absolute folder", {"bin", "share", "etc-link"}, "link out of its folder"},
      {"link climbing out", {"bin", "share", "sub"}, "link out of its folder"},
      {"device file", {"-P", "--transform=s,^/dev/null,bin/null,", "/dev/null", "bin", "share"}, "not a file"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    // Each case gets its own archive name and so its own address on the server.
    const fs::path archive = work.path / ("bad" + std::to_string(i) + ".tar.gz");
    ASSERT_TRUE(makeTarball(src, archive, c.tarArgs)) << c.what;
    const auto p = publish(archive, "bad" + std::to_string(i), key);
    const auto result = stage(request(p, "1.5"));
    EXPECT_FALSE(result.bundle) << c.what;
    EXPECT_NE(result.error.find(c.why), std::string::npos) << c.what << ": " << result.error;
  }
  // A hard link, made by tar from two names of one file.
  const fs::path linked = work.path / "src-hard";
  makeBundle(linked, "1.5");
  // tar stores the second name of a twice-linked file as a hard-link entry, which stage must
  // refuse as not a file.
  fs::create_hard_link(linked / "bin/zarvik", linked / "bin/again");
  ASSERT_TRUE(makeTarball(linked, work.path / "hard.tar.gz"));
  const auto hard = stage(request(publish(work.path / "hard.tar.gz", "hard", key), "1.5"));
  EXPECT_FALSE(hard.bundle);
  EXPECT_NE(hard.error.find("not a file"), std::string::npos) << hard.error;

  // None of the escaping entries reached the file outside the staging folder.
  EXPECT_EQ(readFile(work.path / "victim"), "keep");
  // victim is the only name outside staging, and the test made it itself.
  EXPECT_TRUE(outsideStaging() == std::vector<std::string>{"victim"});
}

// A relative link that stays inside the bundle is unpacked as a link, with its target unchanged.
TEST_F(Staging, LinksInsideTheCopyAreKept) {
  const fs::path src = work.path / "src-links";
  makeBundle(src, "2.0");
  fs::create_symlink("zarvik", src / "bin/zarvik-alias");
  ASSERT_TRUE(makeTarball(src, work.path / "links.tar.gz"));
  const auto result = stage(request(publish(work.path / "links.tar.gz", "links", key), "2.0"));
  ASSERT_TRUE(result.bundle) << result.error;
  EXPECT_EQ(fs::read_symlink(*result.bundle / "bin/zarvik-alias"), "zarvik");
}

// A full disk, seen as the write limit of a child process: the download and
// the unpacking each stop with an error and leave the folder to be cleared.
TEST_F(Staging, AFullDiskEndsTheStagingCleanly) {
  const fs::path noisy = work.path / "src-noisy";
  makeBundle(noisy, "3.0");
  // 4 MiB of pseudo-random bytes from a fixed seed, so the archive stays near that size, above the
  // 1 MiB limit set below.
  std::string random(4 << 20, '\0');
  std::mt19937 gen(7);
  for (char& c : random) c = char(gen());
  writeFile(noisy / "share/zarvik/blob", random);  // does not compress: the download itself is large
  ASSERT_TRUE(makeTarball(noisy, work.path / "noisy.tar.gz"));
  const fs::path zeros = work.path / "src-zeros";
  makeBundle(zeros, "3.0");
  // 4 MiB of zeros compresses to little: the download fits under the limit, but the unpacked file
  // does not.
  writeFile(zeros / "share/zarvik/blob", std::string(4 << 20, '\0'));  // small download, large once unpacked
  ASSERT_TRUE(makeTarball(zeros, work.path / "zeros.tar.gz"));

  for (const char* name : {"noisy", "zeros"}) {
    const auto p = publish(work.path / (std::string(name) + ".tar.gz"), name, key);
    const auto r = request(p, "3.0");
    // The limit is set only in a forked child, so the test process keeps writing normally. The
    // child reports its verdict through its exit status.
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      // Soft and hard limits of 1 MiB on the size of any file the child writes.
      rlimit limit{1 << 20, 1 << 20};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      const auto result = stage(r);
      // The child passes only when no bundle was made and the error says the write failed.
      const bool written = result.error.find("could not write") != std::string::npos;
      ::_exit(!result.bundle && written ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    // Checked in the parent after the child has exited: no bundle folder was left behind.
    EXPECT_FALSE(fs::exists(r.releaseFolder / "Zarvik")) << name;
  }
}

}  // namespace
