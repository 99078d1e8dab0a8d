/*
 * Converts the promotion index and the promotion to and from XML with pugixml. The readers open
 * the document through Root and pull fields with Text, Int and Float; a refusal is thrown by Fail
 * and turned by the reader into an empty result with a reason. The writers build a tree with Add
 * and serialise it with Dump. Element names are spelled out separately in readers and writers, so
 * a renamed field must change in both.
 */
#include "online/crosspromo/CrossPromoXml.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

// Throws std::runtime_error, which both readers catch, so a refusal never leaves them as an
// exception.
[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

// The returned node is only a handle into doc, so the caller must keep doc alive while using it.
// The size is checked before any parsing work; load_buffer copies the text.
pugi::xml_node Root(pugi::xml_document& doc, std::string_view text, const char* rootName) {
  if (text.size() > CrossPromoXml::MaxBytes) Fail("the file is larger than 256 KiB");
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) Fail(std::string("not well-formed XML: ") + parsed.description());
  pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != rootName) Fail(std::string("the root is <") + root.name() + ">, not <" + rootName + ">");
  return root;
}

// A missing element gives a null node whose value is "", so missing and empty fields look the same
// to callers.
std::string Text(pugi::xml_node parent, const char* name) { return parent.child(name).child_value(); }

// Missing or empty means 0. The whole text must be consumed: "2" passes, "2x" and "2 " are
// refused.
int Int(pugi::xml_node parent, const char* name) {
  const std::string s = Text(parent, name);
  if (s.empty()) return 0;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  // long is 64 bits on some platforms and 32 on others: the explicit bounds catch overflow on the
  // first, ERANGE on the second. The minimum is written as a subtraction because 2147483648 does
  // not fit a 32-bit long.
  if (*end || errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L) Fail(std::string(name) + " is not an int: " + s);
  return static_cast<int>(v);
}

float Float(pugi::xml_node parent, const char* name) {
  const std::string s = Text(parent, name);
  if (s.empty()) return 0;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // strtod accepts "inf" and "nan", so finiteness is tested separately. The limit lies just under
  // the largest float, which keeps the cast below in range.
  if (*end || !std::isfinite(v) || std::fabs(v) > 3.4e38) Fail(std::string(name) + " is not a number: " + s);
  return static_cast<float>(v);
}

// pugixml ends lines with a bare LF, so a CR is put before each. The reserve allows for one break
// per 16 characters; a denser text only costs a reallocation.
std::string Dump(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  std::string lf = out.str(), crlf;
  crlf.reserve(lf.size() + lf.size() / 16);
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

void Add(pugi::xml_node parent, const char* name, const std::string& value) {
  parent.append_child(name).text().set(value.c_str());
}

}  // namespace

std::optional<CrossPromoFtpManager> CrossPromoXml::ReadManager(std::string_view text, std::string* why) {
  try {
    pugi::xml_document doc;
    pugi::xml_node root = Root(doc, text, "CrossPromoFtpManager");
    CrossPromoFtpManager m;
    // A missing appsLinks element yields an empty list, not a refusal, since children of a null
    // node are an empty range.
    for (pugi::xml_node link : root.child("appsLinks").children("FtpAppLink"))
      m.appsLinks.push_back({Text(link, "appBundleID"), Text(link, "fullDirectory")});
    return m;
  } catch (const std::exception& e) {
    if (why) *why = e.what();
    return std::nullopt;
  }
}

// Checks form only: text fields are taken as they stand, and paths and ids are judged later by
// CrossPromoManager::Unsafe.
std::optional<CrossPromoApp> CrossPromoXml::ReadApp(std::string_view text, std::string* why) {
  try {
    pugi::xml_document doc;
    pugi::xml_node root = Root(doc, text, "CrossPromoApp");
    CrossPromoApp a;
    a.bundleID = Text(root, "bundleID");
    a.targetAppBundleID = Text(root, "targetAppBundleID");
    a.iconLocalPath = Text(root, "iconLocalPath");
    a.name = Text(root, "name");
    a.developer = Text(root, "developer");
    a.description = Text(root, "description");
    a.showRate = Int(root, "showRate");
    const std::string type = Text(root, "crossPromoType");
    // A missing type falls back to interstitial, but an unknown word is refused rather than
    // guessed. Orientation below follows the same rule.
    if (type == "interstitial" || type.empty()) a.crossPromoType = CrossPromoType::interstitial;
    else if (type == "video") a.crossPromoType = CrossPromoType::video;
    else Fail("crossPromoType is not interstitial or video: " + type);
    const std::string orientation = Text(root, "crossPromoOrientation");
    if (orientation == "horizontal" || orientation.empty()) a.crossPromoOrientation = CrossPromoOrientation::horizontal;
    else if (orientation == "vertical") a.crossPromoOrientation = CrossPromoOrientation::vertical;
    else Fail("crossPromoOrientation is not horizontal or vertical: " + orientation);
    a.closeDelay = Float(root, "closeDelay");
    for (pugi::xml_node attr : root.child("crossPromoAttributes").children("CrossPromoAttribute"))
      a.crossPromoAttributes.push_back({Text(attr, "name"), Text(attr, "value")});
    return a;
  } catch (const std::exception& e) {
    if (why) *why = e.what();
    return std::nullopt;
  }
}

std::string CrossPromoXml::Write(const CrossPromoFtpManager& manager) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("CrossPromoFtpManager");
  pugi::xml_node links = root.append_child("appsLinks");
  for (const auto& l : manager.appsLinks) {
    pugi::xml_node link = links.append_child("FtpAppLink");
    Add(link, "appBundleID", l.appBundleID);
    Add(link, "fullDirectory", l.fullDirectory);
  }
  return Dump(doc);
}

std::string CrossPromoXml::Write(const CrossPromoApp& app) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("CrossPromoApp");
  Add(root, "bundleID", app.bundleID);
  Add(root, "targetAppBundleID", app.targetAppBundleID);
  Add(root, "iconLocalPath", app.iconLocalPath);
  Add(root, "name", app.name);
  Add(root, "developer", app.developer);
  Add(root, "description", app.description);
  Add(root, "showRate", std::to_string(app.showRate));
  Add(root, "crossPromoType", app.crossPromoType == CrossPromoType::video ? "video" : "interstitial");
  Add(root, "crossPromoOrientation",
      app.crossPromoOrientation == CrossPromoOrientation::vertical ? "vertical" : "horizontal");
  // A stream writes 1.5 as "1.5", where std::to_string would give "1.500000". It keeps six
  // significant digits, so 1.2345678 is stored as 1.23457.
  std::ostringstream delay;
  delay << app.closeDelay;
  Add(root, "closeDelay", delay.str());
  pugi::xml_node attrs = root.append_child("crossPromoAttributes");
  for (const auto& a : app.crossPromoAttributes) {
    pugi::xml_node attr = attrs.append_child("CrossPromoAttribute");
    Add(attr, "name", a.name);
    Add(attr, "value", a.value);
  }
  return Dump(doc);
}
