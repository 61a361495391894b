/*
 * Maps notifications onto D-Bus signals and back. post splits a dotted name into path, interface
 * and member, turns the JSON user info into a QVariantMap and sends a signal carrying the object
 * string and that map. observe connects the slot received once per distinct name and files each
 * handler in a multimap. received passes each message to decode, which rebuilds the name and
 * converts the second argument to JSON, then runs every handler filed under that name. Conversion
 * from D-Bus values draws on a per-thread value budget that decode resets before each message.
 */
#include "DBusNotificationBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QVariantMap>
#include <cstdio>
#include <utility>

namespace zarvik::platform {

namespace {

// The three parts of the signal that a dotted notification name stands for, as built by split.
struct SignalName {
  QString path, interface, member;
};

// Splits at the last dot, so "a.b.c.name" gives path "/a/b/c", interface "a.b.c" and member
// "name". A name with no dot, with its last dot first (".x") or with a trailing dot ("x.") gives
// none, and post and observe then do nothing.
std::optional<SignalName> split(const std::string& name) {
  const QString full = QString::fromStdString(name);
  const int dot = full.lastIndexOf('.');
  if (dot <= 0 || dot == full.size() - 1) return std::nullopt;
  SignalName s{"/" + full.left(dot).replace('.', '/'), full.left(dot), full.mid(dot + 1)};
  return s;
}

// Marks a value that has no JSON form here; callers test is_discarded and leave it out of lists
// and maps.
const nlohmann::json skipped(nlohmann::json::value_t::discarded);

// The values one notification may carry, counted over every level: our own
// notifications carry a few, and a sender's hundred thousand must not cost
// the main thread (which the keys share) a moment to convert.
constexpr int maxValues = 256;
// Each thread has its own count. decode resets it before each message and reads it afterwards, and
// any negative value there means the budget was exceeded.
thread_local int valuesLeft = maxValues;

// False once the notification has carried too many values.
bool countValue() { return --valuesLeft >= 0; }

// Declared ahead because toJSON and fromArgument call each other.
nlohmann::json toJSON(const QVariant& value, int depth = 0);

// Walks a marshalled value by its own signature, so a sender's unexpected
// types are read (or skipped) rather than forced into a fixed form.
nlohmann::json fromArgument(const QDBusArgument& arg, int depth) {
  // Past 8 levels a part is dropped rather than the whole message. Every step through toJSON or
  // fromArgument adds a level: a map argument is read at depth 1, its values at 2, and a basic
  // value inside them at 3.
  if (depth > 8) return skipped;
  switch (arg.currentType()) {
    case QDBusArgument::BasicType:
    case QDBusArgument::VariantType: return toJSON(arg.asVariant(), depth + 1);
    case QDBusArgument::ArrayType: {
      nlohmann::json list = nlohmann::json::array();
      arg.beginArray();
      while (!arg.atEnd()) {
        // Each element costs one value before it is read. Once the budget is spent the whole array
        // is discarded, and decode then refuses the message because valuesLeft is negative.
        if (!countValue()) return skipped;
        auto element = fromArgument(arg, depth + 1);
        // Elements that convert to nothing are left out, so the list can be shorter than the D-Bus
        // array.
        if (!element.is_discarded()) list.push_back(std::move(element));
      }
      arg.endArray();
      return list;
    }
    case QDBusArgument::MapType: {
      nlohmann::json object = nlohmann::json::object();
      arg.beginMap();
      while (!arg.atEnd()) {
        if (!countValue()) return skipped;
        arg.beginMapEntry();
        const QVariant key = arg.asVariant();
        auto value = fromArgument(arg, depth + 1);
        arg.endMapEntry();
        // JSON keys are strings, so only string keys are kept. The key and value are still read
        // first, which leaves the argument positioned on the next entry whatever is kept.
        if (key.typeId() == QMetaType::QString && !value.is_discarded())
          object[key.toString().toStdString()] = std::move(value);
      }
      arg.endMap();
      return object;
    }
    // Structures have no JSON form here: their fields are walked only to move past them, and the
    // structure as a whole is discarded.
    case QDBusArgument::StructureType:
      arg.beginStructure();
      while (!arg.atEnd()) fromArgument(arg, depth + 1);
      arg.endStructure();
      return skipped;
    default: return skipped;
  }
}

// Plain values only: texts, numbers, Booleans, and lists and maps of them.
nlohmann::json toJSON(const QVariant& value, int depth) {
  if (depth > 8) return skipped;
  // A variant wrapper is unwrapped into its content one level deeper, and a marshalled argument is
  // walked by fromArgument according to its signature.
  if (value.userType() == qMetaTypeId<QDBusVariant>())
    return toJSON(qvariant_cast<QDBusVariant>(value).variant(), depth + 1);
  if (value.userType() == qMetaTypeId<QDBusArgument>())
    return fromArgument(qvariant_cast<QDBusArgument>(value), depth + 1);
  switch (value.typeId()) {
    case QMetaType::QString: return value.toString().toStdString();
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    // UChar goes through toLongLong and so arrives as 0 to 255.
    case QMetaType::UChar: return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return value.toULongLong();
    case QMetaType::Double: return value.toDouble();
    // Each string costs one value from the budget.
    case QMetaType::QStringList: {
      nlohmann::json list = nlohmann::json::array();
      for (const auto& s : value.toStringList()) {
        if (!countValue()) return skipped;
        list.push_back(s.toStdString());
      }
      return list;
    }
    case QMetaType::QVariantList: {
      nlohmann::json list = nlohmann::json::array();
      for (const auto& v : value.toList()) {
        if (!countValue()) return skipped;
        auto j = toJSON(v, depth + 1);
        if (!j.is_discarded()) list.push_back(std::move(j));
      }
      return list;
    }
    // The QVariantMap is ordered by key, so entries are counted and copied in key order.
    case QMetaType::QVariantMap: {
      nlohmann::json object = nlohmann::json::object();
      const auto map = value.toMap();
      for (auto it = map.begin(); it != map.end(); ++it) {
        if (!countValue()) return skipped;
        auto v = toJSON(it.value(), depth + 1);
        if (!v.is_discarded()) object[it.key().toStdString()] = std::move(v);
      }
      return object;
    }
    default: return skipped;
  }
}

// The reverse conversion used by post. Arrays become QVariantList and objects QVariantMap; null
// and any other type give an invalid QVariant.
QVariant fromJSON(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::string: return QString::fromStdString(j.get<std::string>());
    case nlohmann::json::value_t::boolean: return j.get<bool>();
    case nlohmann::json::value_t::number_integer: return static_cast<qlonglong>(j.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: return static_cast<qulonglong>(j.get<uint64_t>());
    case nlohmann::json::value_t::number_float: return j.get<double>();
    case nlohmann::json::value_t::array: {
      QVariantList list;
      for (const auto& e : j) list.push_back(fromJSON(e));
      return list;
    }
    case nlohmann::json::value_t::object: {
      QVariantMap map;
      for (auto it = j.begin(); it != j.end(); ++it) map.insert(QString::fromStdString(it.key()), fromJSON(*it));
      return map;
    }
    default: return {};
  }
}

}  // namespace

DBusNotificationBus::DBusNotificationBus() : connection_(QDBusConnection::sessionBus()) {}

// The connection name includes the address, so each distinct address gets its own named
// connection, and Qt hands back the same connection when that name is asked for again.
DBusNotificationBus::DBusNotificationBus(const std::string& address)
    : connection_(QDBusConnection::connectToBus(QString::fromStdString(address),
                                                QStringLiteral("zarvik-bus:") + QString::fromStdString(address))) {}

bool DBusNotificationBus::connected() const { return connection_.isConnected(); }

void DBusNotificationBus::post(const std::string& name, const std::optional<std::string>& object,
                               const nlohmann::json& userInfo) {
  auto s = split(name);
  if (!s) return;
  auto message = QDBusMessage::createSignal(s->path, s->interface, s->member);
  // A user info that is not a JSON object is replaced by an empty object, so the signal always
  // carries a map as its second argument.
  QVariantMap info = fromJSON(userInfo.is_object() ? userInfo : nlohmann::json::object()).toMap();
  // Having no object goes out as the empty string, which decode reads back as no object.
  message << QString::fromStdString(object.value_or("")) << info;
  connection_.send(message);
}

void DBusNotificationBus::observe(const std::string& name, Handler handler) {
  auto s = split(name);
  if (!s) return;
  // Only the first handler for a name connects to the bus. Later handlers join it in the multimap,
  // so each signal reaches received once and is then passed on to all of them.
  if (handlers_.count(name) == 0) {
    // A slot that takes the message takes every signature, so a signal sent
    // with only the object (as dbus-send does) arrives too.
    connection_.connect(QString(), s->path, s->interface, s->member, this, SLOT(received(QDBusMessage)));
  }
  handlers_.emplace(name, std::move(handler));
}

std::optional<Notification> DBusNotificationBus::decode(const QDBusMessage& message, const QString& ownService) {
  if (message.type() != QDBusMessage::SignalMessage || message.member().isEmpty() || message.interface().isEmpty())
    return std::nullopt;
  Notification n;
  // Only interface and member form the name; decode itself does not look at the object path.
  n.name = (message.interface() + "." + message.member()).toStdString();
  const auto args = message.arguments();
  // The object is set only from a non-empty string first argument; anything else leaves it unset.
  if (!args.isEmpty() && args[0].typeId() == QMetaType::QString && !args[0].toString().isEmpty())
    n.object = args[0].toString().toStdString();
  if (args.size() > 1) {
    // Each message gets a fresh 256 values. A map of 300 entries brings the count to -1 at its
    // 257th entry, and the message is dropped.
    valuesLeft = maxValues;
    auto info = toJSON(args[1]);
    if (valuesLeft < 0) {
      // Refused whole: a part of it could mean something else than all of it.
      static bool told = false;
      // Only the first oversized message of the process is reported, so repeated ones do not fill
      // stderr.
      if (!std::exchange(told, true))
        std::fprintf(stderr, "zarvik: a %s notification carried more than %d values and was ignored\n", n.name.c_str(),
                     maxValues);
      return std::nullopt;
    }
    // User info that converts to anything other than an object, an array for instance, is dropped,
    // and the notification keeps its default.
    if (info.is_object()) n.userInfo = std::move(info);
  }
  // The sender's unique name is compared with this connection's. An empty own name never matches,
  // so without one no notification counts as its own.
  n.fromThisProcess = !ownService.isEmpty() && message.service() == ownService;
  return n;
}

void DBusNotificationBus::received(const QDBusMessage& message) {
  auto n = decode(message, connection_.baseService());
  if (!n) return;
  // Handlers with equal keys keep the order in which they were added, so they run in the order
  // observe was called.
  auto [begin, end] = handlers_.equal_range(n->name);
  for (auto it = begin; it != end; ++it) it->second(*n);
}

}  // namespace zarvik::platform
