// Dates, times and numbers as the user's locale writes them, for the
// history and insights pages. The locale is a name ("en_US", "bn_BD"); the
// time zone is the process's. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HistoryEntry.h"
#include "InsightsFigures.h"

namespace zarvik::app {

class PageFormats {
 public:
  // The system's locale when none is named.
  explicit PageFormats(std::string locale = {});
  ~PageFormats();
  PageFormats(PageFormats&&) noexcept;

  const std::string& locale() const { return locale_; }
  // "MARCH 5, 2025": the day of a moment, month written out, upper-cased.
  std::string dayCaption(Moment m) const;
  // "3:45 pm" or "15:45": the locale's short time, lower-cased.
  std::string shortTime(Moment m) const;
  // The short time of the hour `hour` of `day`, lower-cased; a time that the
  // clocks skip on that day is the next one that exists.
  std::string hourOfDay(int64_t hour, CivilDay day) const;
  // "Mar"
  std::string monthAbbreviation(CivilDay d) const;
  // "Mar 5, 2025"
  std::string mediumDate(CivilDay d) const;
  // "12,345" with the locale's grouping.
  std::string grouped(int64_t n) const;
  std::string upper(const std::string& text) const;
  std::string lower(const std::string& text) const;

 private:
  // ICU's formatters, made once: a list of 500 rows formats 500 times.
  struct Formatters;
  std::string locale_;
  std::unique_ptr<Formatters> f_;
};

}  // namespace zarvik::app
