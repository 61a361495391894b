// The account model: sign-in with the maker's account service through the
// browser with a proof key, the signed-in profile and its token kept
// between runs, the profile refreshed at start, sign-out, and the base
// address of the maker's site for everything that talks to it.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "AccountRecords.h"

namespace zarvik::platform {
class Scheduler;
class UserDefaults;
}  // namespace zarvik::platform

namespace zarvik::app {

class HttpSession;
struct HttpReply;

inline constexpr const char* builtinSiteURL = "https://tovarin.com";
inline constexpr double signInBusyLimit = 120;  // seconds the login button waits for the browser
inline constexpr double signInLinkAge = 1800;   // seconds a started sign-in stays valid
inline constexpr size_t maxPictureBytes = 5u << 20;
inline constexpr int maxPictureSide = 4096;

// The site's base address from the "tovarinURL" text: https for any host,
// plain http only for a loopback host; anything else (or none) gives the
// built-in site. Always ends with "/".
std::string siteURLFrom(const std::optional<std::string>& configured);

// URL-safe base64 without padding.
std::string base64url(std::string_view bytes);
// `count` bytes from the system's secure random source, as base64url.
std::string makeVerifier(size_t count);
// base64url of SHA-256 over the verifier's text.
std::string challengeFor(const std::string& verifier);

// The avatar page address: site + "zarvik-avatar", with "#c=" and the
// avatar text as base64url when the profile has one.
std::string avatarPageURL(const std::string& site, const std::optional<AccountProfile>& profile);

// The first grapheme of a name, upper-cased (a Bangla letter stays as it is).
QString accountInitial(const QString& name);

class ZarvikAccount : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY profileChanged)
  Q_PROPERTY(QString name READ name NOTIFY profileChanged)
  Q_PROPERTY(QString initial READ initial NOTIFY profileChanged)
  Q_PROPERTY(QString picture READ picture NOTIFY profileChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(QString error READ error NOTIFY errorChanged)
 public:
  struct Context {
    platform::UserDefaults* defaults = nullptr;
    platform::Scheduler* main = nullptr;
    HttpSession* http = nullptr;
    std::function<std::optional<std::filesystem::path>()> dataFolder;
    // Opens an address in the user's browser; false when that failed.
    std::function<bool(const std::string&)> openUrl;
    // Brings up the settings window on its current page.
    std::function<void()> showSettings;
    std::function<double()> now;
    // Runs after a sign-in stored its token: the usage report.
    std::function<void()> afterSignIn;
    // Makes sure the browser's return reaches this program.
    std::function<void()> registerReturnAddress;
    // Seconds a request to the site may take.
    double timeout = 60;
  };

  static void install(Context context);
  static ZarvikAccount& shared();
  static bool sharedExists();

  explicit ZarvikAccount(Context context);
  ~ZarvikAccount() override;

  const std::optional<AccountProfile>& profile() const { return profile_; }
  bool isSignedIn() const { return profile_.has_value(); }
  bool busy() const { return busy_; }
  QString error() const { return error_ ? QString::fromStdString(*error_) : QString(); }
  const std::optional<std::string>& errorText() const { return error_; }
  QString name() const;
  QString initial() const;
  // The downloaded profile picture for the views ("image://account/…"),
  // empty while there is none to show.
  QString picture() const;
  std::string siteURL() const;
  std::optional<std::filesystem::path> dataFolder() const;

  Q_INVOKABLE void beginSignIn(bool signUp);
  // Every address the system hands the program; only the browser's return
  // from sign-in is acted on.
  void handleSignInCallback(const std::string& url);
  Q_INVOKABLE void signOut();
  // Opens the account's page on the maker's site.
  Q_INVOKABLE void openAccountPage();
  void fetchProfile();

  // The downloaded pictures, for the views' image provider.
  QImage pictureNamed(const QString& id) const;

 signals:
  void profileChanged();
  void busyChanged();
  void errorChanged();

 private:
  void setBusy(bool busy);
  void setError(std::optional<std::string> error);
  void storeProfile(const AccountProfile& profile);
  void requestToken(const std::string& code, const std::string& verifier);
  void finishToken(const HttpReply& reply);
  void askForPicture();
  std::string profileFile() const;

  Context context_;
  std::optional<AccountProfile> profile_;
  std::optional<std::filesystem::path> profileFile_;
  bool busy_ = false;
  bool exchanging_ = false;
  std::optional<std::string> error_;
  // Profile pictures by address, and the addresses already asked for.
  std::map<std::string, QImage> pictures_;
  std::set<std::string> requested_;
  // Lets replies that arrive after the model is gone find it gone.
  std::shared_ptr<ZarvikAccount*> self_;
};

}  // namespace zarvik::app
