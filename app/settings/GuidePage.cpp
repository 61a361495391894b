/*
 * Backs the typing guide with a fixed table of key sections, a list of example phrases and a
 * conversion that runs romanised text through the phonetic parser of the engine the page services
 * hand out. The tables are built once and shared by every model. convert looks the engine up again
 * on each call, so an engine that appears later is used as soon as it is there.
 */
#include "GuidePage.h"

#include "SuggestionEngine.h"

namespace zarvik::app {

GuideModel::GuideModel(const PageServices& services, QObject* parent) : QObject(parent), services_(services) {}

QVariantList GuideModel::sections() {
  // Built on the first call by an immediately invoked lambda; every later call returns the same
  // list without rebuilding it.
  static const QVariantList list = [] {
    auto section = [](const char* title, QStringList keys) {
      return QVariantMap{{"title", QString::fromUtf8(title)}, {"keys", keys}};
    };
    return QVariantList{
        section("Vowels", {"o", "a", "i", "I", "u", "U", "rri", "e", "OI", "O", "OU"}),
        section("Vowel signs (with k)", {"ka", "ki", "kI", "ku", "kU", "krri", "ke", "kOI", "kO", "kOU"}),
        section("Consonants", {"k", "kh", "g", "gh", "Ng", "c",  "ch", "j", "jh", "NG", "T", "Th",
                               "D", "Dh", "N", "t",  "th", "d",  "dh", "n", "p",  "f",  "b", "bh",
                               "m", "z",  "r", "l",  "sh", "Sh", "s",  "h", "R",  "Rh", "y", "t``"}),
        section("Signs and numbers", {"ng", ":", "^", ".", "$", "kk", "k,,", "123"}),
        section("Joined letters", {"kSh", "jNG", "ng", "kt", "ndr", "str", "mb", "ddh", "rk", "rz", "ry", "kw"}),
    };
  }();
  return list;
}

QStringList GuideModel::examples() {
  return {"ami banglay gan gai.", "tumi kemon acho?", "amar sonar bangla, ami tomay bhalobasi.",
          "ekushe phebruyari",    "shuvo noboborSho", "bangladesh"};
}

QString GuideModel::convert(const QString& roman) const {
  // With no engine getter, or a getter that yields null, the input comes back unchanged rather
  // than an empty string.
  auto engine = services_.engine ? services_.engine() : nullptr;
  if (!engine) return roman;
  const std::string bangla = engine->phonetic().parse(roman.toStdString());
  // An empty parse also falls back to the input, so the guide never shows a blank result for a
  // key.
  return bangla.empty() ? roman : QString::fromStdString(bangla);
}

}  // namespace zarvik::app
