/*
 * Implements the account model: browser sign-in with a proof-key verifier and challenge, storage
 * and refresh of the profile, sign-out and profile-picture downloads. beginSignIn stores a pending
 * verifier and state and opens the site. handleSignInCallback checks the returning address against
 * them, and requestToken trades the code for a token, which finishToken handles on the main
 * thread. Each network reply arrives on a session thread and is posted to the main scheduler,
 * where a weak pointer to self_ shows whether the model still exists.
 */
#include "ZarvikAccount.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Files.h"
#include "HttpSession.h"
#include "ProcessWide.h"
#include "Scheduler.h"
#include "UserDefaults.h"
#include "dictionary_sync.h"

namespace zarvik::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* signInExpired = "That sign-in link has expired. Click Login with Tovarin again.";
constexpr const char* cantReach = "Couldn't reach Tovarin. Check your internet connection.";
constexpr const char* notYet = "This Tovarin account can't sign in yet. Check your email to finish signing up.";
constexpr const char* didntFinish = "Sign-in didn't finish. Please try again.";
constexpr const char* noBrowser = "Couldn't open your browser.";

std::string percentEncoded(const std::string& text) {
  return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

// The query's items in order, each name with its value, or none for an
// item without "=" (so "code" and "code=" differ).
std::vector<std::pair<std::string, std::optional<std::string>>> queryItems(std::string_view url) {
  std::vector<std::pair<std::string, std::optional<std::string>>> items;
  const size_t q = url.find('?');
  if (q == std::string_view::npos) return items;
  std::string_view query = url.substr(q + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const size_t amp = query.find('&');
    std::string_view item = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (item.empty()) continue;
    auto decode = [](std::string_view s) {
      return QUrl::fromPercentEncoding(QByteArray(s.data(), qsizetype(s.size()))).toStdString();
    };
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) items.emplace_back(decode(item), std::nullopt);
    else items.emplace_back(decode(item.substr(0, eq)), decode(item.substr(eq + 1)));
  }
  return items;
}

// The outer optional is empty when no item has the name, and the inner one is empty when the first
// such item has no '='. Later duplicates are ignored.
std::optional<std::optional<std::string>> firstItem(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& items, const std::string& name) {
  for (const auto& [n, v] : items)
    if (n == name) return v;
  return std::nullopt;
}

bool sameSecret(const std::string& a, const std::string& b) {
  // CRYPTO_memcmp takes the same time wherever the bytes differ, so the check does not reveal how
  // much of the state matched; only the length check ends early.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A picture address the avatar may fetch: http or https with a host.
bool fetchablePicture(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  return url.isValid() && (url.scheme() == "https" || url.scheme() == "http") && !url.host().isEmpty();
}

QImage decodePicture(const std::string& bytes) {
  QByteArray data(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // size() reads only the dimensions declared in the header, and an unreadable header gives an
  // invalid size and no picture.
  const QSize size = reader.size();
  // A picture that declares huge sides is refused before it is decoded.
  if (!size.isValid() || size.width() > maxPictureSide || size.height() > maxPictureSide) return {};
  QImage image = reader.read();
  // The result is checked again because the decoded picture need not match its declared size.
  if (image.isNull() || image.width() > maxPictureSide || image.height() > maxPictureSide) return {};
  // The middle square, cut to the circle the avatar shows, at a size that
  // stays sharp at 60 pt on a doubled display.
  const int side = std::min(image.width(), image.height());
  // Example: a 300×200 picture gives side 200 and a crop starting at x 50, y 0, which is then
  // scaled to 240×240.
  QImage square = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side)
                      .scaled(240, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage round(square.size(), QImage::Format_ARGB32_Premultiplied);
  round.fill(Qt::transparent);
  QPainter painter(&round);
  painter.setRenderHint(QPainter::Antialiasing);
  // The brush paints the square from the origin and both images are 240×240, so the circle it
  // fills lines up with the picture.
  painter.setBrush(QBrush(square));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(round.rect());
  painter.end();
  return round;
}

}  // namespace

std::string siteURLFrom(const std::optional<std::string>& configured) {
  std::string site = configured && dictionary_sync::acceptable_site(*configured) ? *configured : builtinSiteURL;
  if (site.back() != '/') site += '/';
  return site;
}

std::string base64url(std::string_view bytes) {
  // EVP_EncodeBlock writes 4 characters for each started group of 3 bytes, plus a terminating NUL
  // that the extra byte holds; resize drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  out.resize(size_t(n));
  // Example: 32 bytes give 44 characters ending in one '=', which is trimmed to leave 43; 16 bytes
  // give 24 ending in '==', which leaves 22.
  for (char& c : out) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  while (!out.empty() && out.back() == '=') out.pop_back();
  return out;
}

std::string makeVerifier(size_t count) {
  std::string bytes(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(count)) != 1) {
    // Without secure randomness no sign-in can be safe.
    std::fprintf(stderr, "zarvik: the system's random source failed\n");
    std::abort();
  }
  return base64url(bytes);
}

std::string challengeFor(const std::string& verifier) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // SHA-256 gives 32 bytes, so every challenge is 43 characters long.
  EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr);
  return base64url(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string avatarPageURL(const std::string& site, const std::optional<AccountProfile>& profile) {
  std::string url = site + "zarvik-avatar";
  if (profile && profile->avatar) url += "#c=" + base64url(*profile->avatar);
  return url;
}

QString accountInitial(const QString& name) {
  if (name.isEmpty()) return {};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
  // toNextBoundary from the start returns the end of the first grapheme, so a letter with
  // combining marks stays whole; a result of -1 falls back to one code unit.
  const qsizetype end = finder.toNextBoundary();
  return name.left(end > 0 ? end : 1).toUpper();
}

void ZarvikAccount::install(Context context) { ProcessWide<ZarvikAccount>::install(std::move(context)); }
ZarvikAccount& ZarvikAccount::shared() { return ProcessWide<ZarvikAccount>::shared("account"); }
bool ZarvikAccount::sharedExists() { return ProcessWide<ZarvikAccount>::exists(); }

// self_ holds a pointer to this, and callbacks keep only weak copies, which stop locking once the
// model and its self_ are destroyed.
ZarvikAccount::ZarvikAccount(Context context)
    : context_(std::move(context)), self_(std::make_shared<ZarvikAccount*>(this)) {
  if (auto folder = dataFolder()) {
    profileFile_ = *folder / "account.json";
    // An account.json without a token means signed out; it stays as it is.
    if (readToken(*folder)) {
      auto read = platform::files::read(*profileFile_);
      if (read.status == platform::files::ReadStatus::ok) profile_ = decodeProfile(read.bytes);
    }
  }
  // A stored profile with a picture address starts its download here.
  askForPicture();
  std::weak_ptr<ZarvikAccount*> weak = self_;
  if (context_.main)
    context_.main->post([weak] {
      if (auto self = weak.lock()) (*self)->fetchProfile();
    });
}

ZarvikAccount::~ZarvikAccount() = default;

std::optional<fs::path> ZarvikAccount::dataFolder() const {
  return context_.dataFolder ? context_.dataFolder() : std::nullopt;
}

std::string ZarvikAccount::siteURL() const {
  return siteURLFrom(context_.defaults ? context_.defaults->stringForKey("tovarinURL") : std::nullopt);
}

QString ZarvikAccount::name() const { return profile_ ? QString::fromStdString(profile_->name) : QString(); }
QString ZarvikAccount::initial() const { return accountInitial(name()); }

QString ZarvikAccount::picture() const {
  // A profile with avatar text shows the avatar instead, so no picture address is given.
  if (!profile_ || profile_->avatar || !profile_->image) return {};
  auto found = pictures_.find(*profile_->image);
  if (found == pictures_.end()) return {};
  // The id is the address's qHash in base 36. pictureNamed finds the image by computing the same
  // form for each stored address.
  return QStringLiteral("image://account/") + QString::number(qHash(QString::fromStdString(found->first)), 36);
}

QImage ZarvikAccount::pictureNamed(const QString& id) const {
  for (const auto& [address, image] : pictures_)
    if (QString::number(qHash(QString::fromStdString(address)), 36) == id) return image;
  return {};
}

void ZarvikAccount::setBusy(bool busy) {
  // Signals fire only on a real change, here and in setError.
  if (busy_ == busy) return;
  busy_ = busy;
  emit busyChanged();
}

void ZarvikAccount::setError(std::optional<std::string> error) {
  if (error_ == error) return;
  error_ = std::move(error);
  emit errorChanged();
}

void ZarvikAccount::beginSignIn(bool signUp) {
  setError(std::nullopt);
  // 32 random bytes give a 43-character verifier and 16 give a 22-character state. Both are stored
  // with the start time so that the callback can check them.
  const std::string verifier = makeVerifier(32);
  const std::string state = makeVerifier(16);
  const double now = context_.now ? context_.now() : 0;
  if (context_.defaults) writePendingSignIn(*context_.defaults, {verifier, state, now});
  std::string address = siteURL() + "api/zarvik/start?challenge=" + percentEncoded(challengeFor(verifier)) +
                        "&state=" + percentEncoded(state);
  if (signUp) address += "&mode=signup";
  // The scheme handler is registered before the browser opens, so the return address reaches this
  // program.
  if (context_.registerReturnAddress) context_.registerReturnAddress();
  setBusy(true);
  if (!context_.openUrl || !context_.openUrl(address)) {
    setBusy(false);
    setError(noBrowser);
  }
  // The login button gives up waiting for the browser, but never under an
  // exchange that is still on its way: that one ends the wait itself.
  std::weak_ptr<ZarvikAccount*> weak = self_;
  if (context_.main)
    context_.main->after(signInBusyLimit, [weak] {
      auto self = weak.lock();
      if (self && !(*self)->isSignedIn() && !(*self)->exchanging_) (*self)->setBusy(false);
    });
}

void ZarvikAccount::handleSignInCallback(const std::string& url) {
  constexpr std::string_view prefix = "zarvik://signed-in";
  if (!url.starts_with(prefix)) return;
  if (url.size() > prefix.size() && std::string_view("/?#").find(url[prefix.size()]) == std::string_view::npos) return;
  if (context_.showSettings) context_.showSettings();

  auto fail = [this] {
    setError(signInExpired);
    setBusy(false);
  };
  auto pending = context_.defaults ? readPendingSignIn(*context_.defaults) : std::nullopt;
  if (!pending) return fail();
  const double now = context_.now ? context_.now() : 0;
  // Written as a negated comparison, so a NaN age fails too. Example: a sign-in started at 1000 s
  // and checked at 2900 s has an age of 1900, which is not under 1800, so it has expired.
  if (!(now - pending->at < signInLinkAge)) return fail();
  const auto items = queryItems(url);
  auto state = firstItem(items, "state");
  // A missing state, a state without '=', or one that differs all fail.
  if (!state || !*state || !sameSecret(**state, pending->state)) return fail();
  auto code = firstItem(items, "code");
  if (!code || !*code) return fail();
  // The pending sign-in is removed before the exchange, so a second return with the same link
  // finds none and fails. defaults is present here because pending was read from it.
  context_.defaults->remove(pendingSignInKey);
  setBusy(true);
  requestToken(**code, pending->verifier);
}

void ZarvikAccount::requestToken(const std::string& code, const std::string& verifier) {
  if (!context_.http) {
    setError(cantReach);
    setBusy(false);
    return;
  }
  HttpRequest request;
  request.method = "POST";
  request.url = siteURL() + "api/zarvik/token";
  request.headers = {{"Content-Type", "application/json"}};
  request.body = nlohmann::json{{"code", code}, {"verifier", verifier}}.dump();
  request.limit = maxAccountReplyBytes;
  request.timeout = context_.timeout;
  // While this is set, the busy-limit timer in beginSignIn leaves busy alone; finishToken clears
  // the flag.
  exchanging_ = true;
  std::weak_ptr<ZarvikAccount*> weak = self_;
  platform::Scheduler* main = context_.main;
  context_.http->send(std::move(request), [weak, main](HttpReply reply) {
    // The reply arrives on a session thread. Posting moves its handling to the main thread, and
    // the weak lock skips it if the model is gone.
    main->post([weak, reply = std::move(reply)] {
      if (auto self = weak.lock()) (*self)->finishToken(reply);
    });
  });
}

void ZarvikAccount::finishToken(const HttpReply& reply) {
  exchanging_ = false;
  // received false, a 200 whose body does not decode, and any status other than 200 or 403 all end
  // in an error. busy is cleared in every case.
  if (!reply.received) {
    setError(cantReach);
  } else if (reply.status == 200) {
    auto decoded = decodeTokenReply(reply.body);
    auto folder = dataFolder();
    if (!decoded) {
      setError(cantReach);
    } else if (!folder || !saveToken(*folder, decoded->token)) {
      // Without its token the account could not be used: showing it signed
      // in would only fail later.
      setError(didntFinish);
    } else {
      setError(std::nullopt);
      storeProfile(decoded->profile);
      if (context_.afterSignIn) context_.afterSignIn();
    }
  } else if (reply.status == 403) {
    setError(notYet);
  } else {
    setError(didntFinish);
  }
  setBusy(false);
}

void ZarvikAccount::storeProfile(const AccountProfile& profile) {
  // The file is rewritten even when nothing changed, but the signal fires only on a change.
  // askForPicture starts a download for a new picture address.
  const bool changed = profile_ != profile;
  profile_ = profile;
  askForPicture();
  if (changed) emit profileChanged();
  if (profileFile_) platform::files::writeAtomically(*profileFile_, profileJSON(profile).dump());
}

void ZarvikAccount::fetchProfile() {
  auto folder = dataFolder();
  if (!folder || !context_.http || !context_.main) return;
  auto token = readToken(*folder);
  if (!token) return;
  HttpRequest request;
  request.url = siteURL() + "api/zarvik/me";
  request.headers = {{"Authorization", "Bearer " + *token}};
  request.limit = maxAccountReplyBytes;
  request.timeout = context_.timeout;
  std::weak_ptr<ZarvikAccount*> weak = self_;
  platform::Scheduler* main = context_.main;
  context_.http->send(std::move(request), [weak, main, sent = *token](HttpReply reply) {
    main->post([weak, sent, reply = std::move(reply)] {
      auto self = weak.lock();
      if (!self || !reply.received) return;
      ZarvikAccount& account = **self;
      auto folder = account.dataFolder();
      // A sign-in that finished meanwhile has a token of its own: the
      // answer about the old one says nothing about it.
      if (!folder || readToken(*folder) != sent) return;
      if (reply.status == 200) {
        if (auto profile = decodeProfileReply(reply.body)) account.storeProfile(*profile);
      } else if (reply.status == 401) {
        account.signOut();
      }
    });
  });
}

void ZarvikAccount::signOut() {
  if (auto folder = dataFolder()) saveToken(*folder, std::nullopt);
  if (profileFile_) {
    std::error_code ec;
    // The error_code form keeps a missing or undeletable file from throwing.
    fs::remove(*profileFile_, ec);
  }
  if (profile_) {
    profile_.reset();
    emit profileChanged();
  }
}

void ZarvikAccount::openAccountPage() {
  if (context_.openUrl) context_.openUrl(siteURL() + "home");
}

void ZarvikAccount::askForPicture() {
  if (!profile_ || profile_->avatar || !profile_->image) return;
  const std::string address = *profile_->image;
  if (pictures_.count(address) || requested_.count(address)) return;
  // The address is marked before the checks, so an address that cannot be fetched, or whose
  // download fails, is never asked for again.
  requested_.insert(address);
  if (!fetchablePicture(address) || !context_.http || !context_.main) return;
  HttpRequest request;
  request.url = address;
  request.limit = maxPictureBytes;
  request.redirects = 3;
  request.timeout = context_.timeout;
  std::weak_ptr<ZarvikAccount*> weak = self_;
  platform::Scheduler* main = context_.main;
  context_.http->send(std::move(request), [weak, main, address](HttpReply reply) {
    if (!reply.received) return;
    // Decoding runs on the session's thread, so only the finished 240×240 image is posted to the
    // main thread.
    QImage image = decodePicture(reply.body);
    if (image.isNull()) return;
    main->post([weak, address, image = std::move(image)] {
      auto self = weak.lock();
      if (!self) return;
      (*self)->pictures_[address] = image;
      // Storing the picture emits profileChanged so the views read the picture address again.
      emit(*self)->profileChanged();
    });
  });
}

}  // namespace zarvik::app
