/*
 * Formats dates, times and numbers for the settings pages with ICU formatters built once for a
 * single locale. The constructor settles the locale name, then Formatters creates the day, month,
 * time, medium-date and number formatters; a null formatter makes its call return an empty string,
 * or plain digits for numbers. Moments convert straight to ICU milliseconds, while civil days go
 * through mktime in local time; case changes use the same locale.
 */
#include "PageFormats.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <QLocale>
#include <cmath>
#include <ctime>
#include <memory>

namespace zarvik::app {

namespace {

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

icu::UnicodeString fromUtf8(const std::string& s) { return icu::UnicodeString::fromUTF8(s); }

// Milliseconds of a moment, or of local noon of a day (noon exists on every
// day, whatever the clocks do at night).
UDate udate(Moment m) { return secondsSince1970(m) * 1000.0; }

// mktime reports failure as -1, which is also a real time one second before 1970; it is taken as
// valid only when the normalised date is the last day of 1969.
std::optional<UDate> localTime(CivilDay d, int hour) {
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = hour;
  // -1 lets mktime decide whether daylight saving applies on that day.
  tm.tm_isdst = -1;
  // mktime moves a skipped time forward by the gap and takes the first of a
  // repeated hour as the earlier offset.
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) && !(tm.tm_year == 69 && tm.tm_mon == 11 && tm.tm_mday == 31))
    return std::nullopt;
  return static_cast<UDate>(t) * 1000.0;
}

std::string format(icu::DateFormat* f, std::optional<UDate> when) {
  if (!f || !when) return {};
  icu::UnicodeString out;
  f->format(*when, out);
  return utf8(out);
}

std::unique_ptr<icu::DateFormat> skeleton(const char* pattern, const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> f(
      icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString(pattern), icu::Locale(locale.c_str()), status));
  // A failed skeleton gives null, which format turns into an empty string.
  return U_FAILURE(status) ? nullptr : std::move(f);
}

std::unique_ptr<icu::DateFormat> timeStyle(const std::string& locale) {
  return std::unique_ptr<icu::DateFormat>(
      icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icu::Locale(locale.c_str())));
}

}  // namespace

struct PageFormats::Formatters {
  explicit Formatters(const std::string& locale)
      : day(skeleton("yMMMMd", locale)),
        month(skeleton("MMM", locale)),
        time(timeStyle(locale)),
        medium(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icu::Locale(locale.c_str()))) {
    UErrorCode status = U_ZERO_ERROR;
    number.reset(icu::NumberFormat::createInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status)) number.reset();
  }
  std::unique_ptr<icu::DateFormat> day, month, time, medium;
  std::unique_ptr<icu::NumberFormat> number;
};

PageFormats::PageFormats(std::string locale) : locale_(std::move(locale)) {
  // An empty name takes the system locale as Qt reports it.
  if (locale_.empty()) locale_ = QLocale::system().name().toStdString();
  // Qt names the POSIX locale "C"; ICU writes it as American English.
  if (locale_ == "C" || locale_ == "POSIX") locale_ = "en_US";
  f_ = std::make_unique<Formatters>(locale_);
}

PageFormats::~PageFormats() = default;
PageFormats::PageFormats(PageFormats&&) noexcept = default;

// Upper-cased by the locale's own rules after formatting.
std::string PageFormats::dayCaption(Moment m) const { return upper(format(f_->day.get(), udate(m))); }

// Lowers the day-period marker, so "3:05 PM" in en_US shows as "3:05 pm".
std::string PageFormats::shortTime(Moment m) const { return lower(format(f_->time.get(), udate(m))); }

std::string PageFormats::hourOfDay(int64_t hour, CivilDay day) const {
  // Out-of-range hours show a dash instead of letting mktime roll them into a neighbouring day.
  if (hour < 0 || hour > 23) return "—";
  // The hour is placed on the given day so that day's local offset applies.
  return lower(format(f_->time.get(), localTime(day, static_cast<int>(hour))));
}

// Noon stands for the day so a night-time clock change cannot push the formatted day elsewhere.
std::string PageFormats::monthAbbreviation(CivilDay d) const { return format(f_->month.get(), localTime(d, 12)); }

std::string PageFormats::mediumDate(CivilDay d) const { return format(f_->medium.get(), localTime(d, 12)); }

std::string PageFormats::grouped(int64_t n) const {
  // Without a number formatter the digits come ungrouped.
  if (!f_->number) return std::to_string(n);
  icu::UnicodeString out;
  f_->number->format(static_cast<int64_t>(n), out);
  return utf8(out);
}

std::string PageFormats::upper(const std::string& text) const {
  // Locale-aware case mapping, so rules such as Turkish dotted i follow locale_.
  return utf8(fromUtf8(text).toUpper(icu::Locale(locale_.c_str())));
}

std::string PageFormats::lower(const std::string& text) const {
  return utf8(fromUtf8(text).toLower(icu::Locale(locale_.c_str())));
}

}  // namespace zarvik::app
