// Typing sessions that look like a long-used install's, and a history file
// filled with them in one transaction, for the history and insights benchmarks.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "zarvik/core.h"

namespace zarvik::bench {

struct Session {
  double started = 0;
  double ended = 0;
  std::string app_id;
  std::string app_name;
  std::string text;
};

// Sessions that look like real ones: mostly Bangla, some English, between
// one and forty words (about twelve on average), over a year of evenings.
class Sessions {
 public:
  Sessions() : rng_(20250305) {
    const char* consonants[] = {"ক", "খ", "গ", "চ", "জ", "ত", "দ", "ন", "প", "ব", "ভ", "ম", "র", "ল", "স", "হ"};
    const char* vowels[] = {"", "া", "ি", "ী", "ু", "ে", "ো"};
    std::uniform_int_distribution<size_t> c(0, std::size(consonants) - 1), v(0, std::size(vowels) - 1);
    for (int i = 0; i < 5000; ++i) {
      std::string w;
      for (int s = 0, n = 1 + i % 3; s < n; ++s) w += std::string(consonants[c(rng_)]) + vowels[v(rng_)];
      words_.push_back(w);
    }
    const char* english[] = {"ok", "meeting", "thanks", "link", "file", "Zoom", "email", "call"};
    for (const char* w : english) words_.push_back(w);
  }

  Session next() {
    static const char* apps[] = {"com.apple.Notes",   "net.whatsapp.WhatsApp",     "com.google.Chrome",
                                 "com.apple.mail",    "com.tinyspeck.slackmacgap", "com.openai.chat",
                                 "org.example.editor"};
    // Zipf-like: a few words are common, most are rare.
    std::uniform_real_distribution<double> u(0, 1);
    std::uniform_int_distribution<int> length(1, 23);
    int n = length(rng_);
    if (u(rng_) < 0.1) n += 17;
    std::string text;
    for (int i = 0; i < n; ++i) {
      size_t k = static_cast<size_t>(std::pow(u(rng_), 3) * static_cast<double>(words_.size()));
      if (!text.empty()) text += i % 9 == 8 ? ", " : " ";
      text += words_[std::min(k, words_.size() - 1)];
    }
    text += "।";
    double started = 1735689600 + static_cast<double>(count_++) * 315.0 + u(rng_) * 60;
    return {started, started + 5 + n * 3.5, apps[count_ % std::size(apps)], "App", text};
  }

 private:
  std::mt19937_64 rng_;
  std::vector<std::string> words_;
  uint64_t count_ = 0;
};

// Fills a new history file (the schema as the program makes it) with `n`
// sessions; answers them, oldest first.
inline std::vector<Session> fillHistory(const std::filesystem::path& file, int n, Sessions& sessions) {
  core_history_free(core_history_open(file.c_str()));
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO entries (started, ended, app_id, app_name, text) VALUES (?1, ?2, ?3, ?4, ?5)", -1,
                     &st, nullptr);
  std::vector<Session> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    out.push_back(sessions.next());
    const auto& e = out.back();
    sqlite3_bind_double(st, 1, e.started);
    sqlite3_bind_double(st, 2, e.ended);
    sqlite3_bind_text(st, 3, e.app_id.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 4, e.app_name.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 5, e.text.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) std::abort();
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return out;
}

}  // namespace zarvik::bench
