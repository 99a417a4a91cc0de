/*
 * Sorts the operator's database setting into a SQLite file or a PostgreSQL URL, and keeps the URL
 * as plain text that is edited by position. SetPassword changes that text in place, so it has to
 * run before connection() is asked for the URL to connect with. connection() and shown() each
 * build a new string and leave the stored one alone. SetPassword and shown() both rely on
 * UserInfoEnd to find the '@' that closes the user information.
 */
#include "persistence/DatabaseUrl.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace kestrow {

namespace {

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};
constexpr std::string_view kSqlite = "sqlite:";
constexpr std::string_view kMask = "***";

size_t SchemeLength(const std::string& text) {
    for (std::string_view scheme : kSchemes)
        if (text.rfind(scheme, 0) == 0) return scheme.size();
    return 0;
}

std::string PercentEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned because isalnum is undefined for negative values and c >> 4
    // must stay within the 16 digits. '@' is 0x40 and becomes %40, so a password cannot add a
    // separator to the URL.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Masks the value of every password=... parameter of the query.
void MaskQueryPassword(std::string& url) {
    const size_t query = url.find('?');
    if (query == std::string::npos) return;
    for (size_t at = url.find("password=", query); at != std::string::npos;
         at = url.find("password=", at + 1)) {
        // The search starts on the '?', so a match has at least that one character before it. It
        // counts only where a parameter name begins.
        if (url[at - 1] != '?' && url[at - 1] != '&') continue;
        const size_t value = at + 9;
        // With no further '&' find returns npos, and min turns that into the end of the text.
        // "?password=abc&x=1" becomes "?password=***&x=1".
        const size_t end = std::min(url.find('&', value), url.size());
        url.replace(value, end - value, kMask);
    }
}

}  // namespace

std::optional<DatabaseUrl> DatabaseUrl::Parse(const std::string& text, std::string& error) {
    DatabaseUrl url;
    // An empty setting is valid and gives the defaults: the SQLite kind with an empty file name.
    if (text.empty()) return url;
    if (text.rfind(kSqlite, 0) == 0) {
        url.file_ = text.substr(kSqlite.size());
        if (url.file_.empty()) {
            error = "sqlite: needs a file name (sqlite:PATH)";
            return std::nullopt;
        }
        return url;
    }
    if (SchemeLength(text) == 0) {
        error = "the database must be sqlite:PATH or postgresql://USER@HOST/DATABASE";
        return std::nullopt;
    }
    url.kind_ = Kind::Postgres;
    url.url_ = text;
    return url;
}

// A server that does not answer holds a connect (and with it the writer's retry, or a
// frame's read) for this long at most, unless the operator's URL says otherwise.
std::string DatabaseUrl::connection() const {
    if (url_.find("connect_timeout=") != std::string::npos) return url_;
    return url_ + (url_.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=5";
}

size_t DatabaseUrl::UserInfoEnd() const {
    const size_t start = SchemeLength(url_);
    const size_t hostEnd = std::min(url_.find_first_of("/?", start), url_.size());
    const size_t at = url_.rfind('@', hostEnd);
    return at != std::string::npos && at >= start ? at : std::string::npos;
}

std::string DatabaseUrl::shown() const {
    if (!isServer()) return file_.empty() ? std::string("Database.sqlite") : file_.string();
    std::string shown = url_;
    if (const size_t at = UserInfoEnd(); at != std::string::npos) {
        const size_t start = SchemeLength(url_);
        // A first colon beyond the '@' belongs to the port, as in u@h:5432, and there is nothing
        // to mask.
        const size_t colon = shown.find(':', start);
        if (colon != std::string::npos && colon < at)
            shown.replace(colon + 1, at - colon - 1, kMask);
    }
    MaskQueryPassword(shown);
    return shown;
}

void DatabaseUrl::SetPassword(const std::string& password) {
    const size_t start = SchemeLength(url_);
    const std::string encoded = ":" + PercentEncoded(password);
    const size_t at = UserInfoEnd();
    if (at == std::string::npos) {
        url_.insert(start, encoded + "@");
        return;
    }
    const size_t colon = url_.find(':', start);
    // Cuts from an old password's colon if there is one, else from the '@': u:old@h and u@h both
    // become u:new@h.
    const size_t userEnd = colon != std::string::npos && colon < at ? colon : at;
    url_.replace(userEnd, at - userEnd, encoded);
}

std::optional<std::string> DatabaseUrl::ReadPasswordFile(const std::filesystem::path& file,
                                                         std::string& error) {
    std::ifstream in(file);
    std::string line;
    // A file of no bytes fails getline as well and gets this message; the one further down is for
    // a blank first line.
    if (!in || !std::getline(in, line)) {
        error = "cannot read the database password file " + file.string();
        return std::nullopt;
    }
    // getline removes the '\n' alone, so a file with Windows line ends would otherwise leave a
    // '\r' in the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
        error = "the database password file " + file.string() + " is empty";
        return std::nullopt;
    }
    return line;
}

}  // namespace kestrow
