// Device services on SDL2. Everything here answers at once: the game asks
// these from inside a frame.
#include "platform/SdlDevice.h"
#include "platform/Strings.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserNet.h"
#endif

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#ifndef WORDSHOOT_VERSION
// Stands in only when the build defines no version; a non-empty Options::version still takes
// precedence in VersionText.
#define WORDSHOOT_VERSION "0.0.0"
#endif

namespace Engine {

namespace {

// Codes must be lower case, because LanguageName compares them with lowered text. Several codes
// may share one name, as he and iw do. Chinese has no row, since LanguageName settles it before
// searching the table.
struct LanguageEntry {
    const char* code;
    const char* name;
};

// ISO 639-1 codes and the English language names the game compares against.
const LanguageEntry kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},     {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},      {"da", "Danish"},
    {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},   {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},     {"el", "Greek"},
    {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hi", "Hindi"},      {"hu", "Hungarian"},
    {"is", "Icelandic"},     {"id", "Indonesian"},    {"in", "Indonesian"}, {"it", "Italian"},
    {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},    {"lt", "Lithuanian"},
    {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"no", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},    {"sh", "SerboCroatian"},
    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},     {"sl", "Slovenian"},
    {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},       {"tr", "Turkish"},
    {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
};

// A locale names no language when it is empty or the portable "C" one.
bool IsNeutralLocale(const std::string& _locale) {
    return _locale.empty() || _locale == "C" || _locale == "POSIX" || _locale.rfind("C.", 0) == 0;
}

// An unset variable becomes an empty string, which IsNeutralLocale counts as neutral, so
// SystemLanguage moves on to its next source.
std::string EnvLocale(const char* _name) {
    const char* v = std::getenv(_name);
    return v ? std::string(v) : std::string();
}

std::string FirstSdlLocale() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string out;
    // The text is copied before the list is freed, because the strings belong to SDL's allocation.
    // Language en with country US gives "en_US"; without a country only "en" remains.
    if (locales[0].language) {
        out = locales[0].language;
        if (locales[0].country) out += std::string("_") + locales[0].country;
    }
    SDL_free(locales);
    return out;
}

// Any interface that is up, not loopback and holds an address.
bool HasExternalInterface() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
        // getifaddrs may list an interface without an address, so the pointer is checked before
        // the family is read.
        if (!it->ifa_addr) continue;
        const int family = it->ifa_addr->sa_family;
        const bool up = (it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING);
        found = up && !(it->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
    }
    ::freeifaddrs(list);
    return found;
}

// _found tells a file that opened but held nothing from one that could not be opened; the text is
// empty in both cases.
std::string ReadText(const char* _path, bool& _found) {
    std::ifstream in(_path);
    _found = static_cast<bool>(in);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Once either route table can be opened, the tables decide, even if the answer is no. The
// interface scan serves only systems where neither opens, as an interface with an address does not
// prove a route out.
bool ProbeNetwork() {
#ifdef __EMSCRIPTEN__
    return Browser::IsOnline();
#endif
    bool haveV4 = false;
    bool haveV6 = false;
    const std::string v4 = ReadText("/proc/net/route", haveV4);
    const std::string v6 = ReadText("/proc/net/ipv6_route", haveV6);
    if (haveV4 || haveV6) return SdlDevice::HasDefaultRoute(v4, false) || SdlDevice::HasDefaultRoute(v6, true);
    return HasExternalInterface();
}

// Returns whether the variable was set to something; unset or empty leaves _out untouched. "Off"
// gives false in any letter case, while any value outside the four listed words, such as "2",
// gives true.
bool EnvFlag(const char* _name, bool& _out) {
    const char* v = std::getenv(_name);
    if (!v || !*v) return false;
    const std::string s = Lower(v);
    _out = !(s == "0" || s == "false" || s == "no" || s == "off");
    return true;
}

}  // namespace

SdlDevice::SdlDevice() : SdlDevice(Options{}) {}

SdlDevice::SdlDevice(Options _options) : options(std::move(_options)) {
    bool reachable = false;
    // An explicit option wins over the environment. Once either has set the value,
    // IsNetworkReachable returns it and never probes.
    if (!options.networkReachable && EnvFlag("WORDSHOOT_NETWORK", reachable)) options.networkReachable = reachable;
}

bool SdlDevice::HasDefaultRoute(const std::string& _table, bool _ipv6) {
    // IPv4 columns: interface, destination, gateway, flags, refs, use, metric, mask.
    // IPv6 columns: destination, prefix length, source, source length, next hop,
    // metric, refs, use, flags, interface.
    const size_t destField = _ipv6 ? 0 : 1;
    const size_t prefixField = _ipv6 ? 1 : 7;
    const size_t flagsField = _ipv6 ? 8 : 3;
    const size_t ifaceField = _ipv6 ? 9 : 0;
    // Compared as text, so the width matters: the IPv6 table writes its prefix length as two hex
    // digits, the IPv4 table its mask as eight.
    const char* zeroPrefix = _ipv6 ? "00" : "00000000";
    const unsigned long kUp = 0x0001, kReject = 0x0200;

    std::istringstream in(_table);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> cols;
        for (std::string f; fields >> f;) cols.push_back(f);
        // Guards the indexing below: a row needs at least 8 columns for IPv4 and 10 for IPv6.
        if (cols.size() <= std::max({destField, prefixField, flagsField, ifaceField})) continue;
        const std::string& dest = cols[destField];
        if (dest.find_first_not_of('0') != std::string::npos || cols[prefixField] != zeroPrefix ||
            cols[ifaceField] == "lo")
            continue;
        // The flags column is hexadecimal without a prefix, hence base 16. "0003" has the up bit
        // and no reject bit, so that row counts as a default route.
        const unsigned long flags = std::strtoul(cols[flagsField].c_str(), nullptr, 16);
        if ((flags & kUp) && !(flags & kReject)) return true;
    }
    return false;
}

std::string SdlDevice::LanguageName(const std::string& _locale) {
    // "ko_KR.UTF-8@euro" / "zh-Hant-TW" -> language "zh", rest "hant-tw".
    std::string s = Lower(_locale);
    // The encoding goes before the split, as it may hold a dash itself: "ko.UTF-8" would otherwise
    // split into "ko.utf" and "8" and match no language.
    const auto cut = s.find_first_of(".@");
    if (cut != std::string::npos) s.resize(cut);
    const auto sep = s.find_first_of("_-");
    const std::string lang = s.substr(0, sep);
    const std::string rest = sep == std::string::npos ? std::string() : s.substr(sep + 1);

    if (lang == "zh") {
        // A region directly after the language is the whole rest ("zh_TW" gives "tw"), while one
        // after another subtag is found by its dash. Bare "zh" and "zh_CN" match none of these and
        // count as simplified.
        const bool traditional = rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" ||
                                 rest == "mo" || rest.find("-tw") != std::string::npos ||
                                 rest.find("-hk") != std::string::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    for (const auto& entry : kLanguages) {
        if (lang == entry.code) return entry.name;
    }
    // Names given directly ("Korean", "english") pass through.
    for (const auto& entry : kLanguages) {
        if (lang == Lower(entry.name)) return entry.name;
    }
    return "Unknown";
}

// The first source that is not neutral decides, even if its language is not in the table: the
// result is then "Unknown" and later sources are not tried.
std::string SdlDevice::SystemLanguage() const {
    if (!options.language.empty()) return LanguageName(options.language);
    // LC_ALL overrides everything; SDL itself reads LANGUAGE and LANG.
    std::string locale = EnvLocale("LC_ALL");
    if (IsNeutralLocale(locale)) locale = FirstSdlLocale();
    if (IsNeutralLocale(locale)) locale = EnvLocale("LC_MESSAGES");
    if (IsNeutralLocale(locale)) locale = EnvLocale("LANG");
    if (IsNeutralLocale(locale)) return "Unknown";
    return LanguageName(locale);
}

bool SdlDevice::IsNetworkReachable() const {
    if (options.networkReachable) return *options.networkReachable;
    // Reading the route table is cheap, but not every frame.
    const uint64_t now = SDL_GetTicks64();
    // The empty optional forces a probe on the first call. After that an answer is reused for 2000
    // ms, so a lost or regained connection may show up to two seconds late.
    if (!cachedReachable || now - reachableCheckedAt >= 2000) {
        cachedReachable = ProbeNetwork();
        reachableCheckedAt = now;
    }
    return *cachedReachable;
}

// Keeps the low 32 bits and reads them as signed: 2147483647 is followed by -2147483648, so a
// later tick can compare as smaller than an earlier one.
int32_t SdlDevice::TickCount() const {
    // Wraps after about 24.9 days like a signed 32-bit millisecond counter.
    return static_cast<int32_t>(static_cast<uint32_t>(SDL_GetTicks64() & 0xFFFFFFFFu));
}

std::string SdlDevice::VersionText() const {
    return options.version.empty() ? std::string(WORDSHOOT_VERSION) : options.version;
}

// Only records the request; whoever polls QuitRequested acts on it, and CancelQuit can withdraw it
// until then.
void SdlDevice::Quit() { quitRequested = true; }

void SdlDevice::CancelQuit() { quitRequested = false; }

bool SdlDevice::QuitRequested() const { return quitRequested; }

bool SdlDevice::IsOpenableAddress(const std::string& _url) {
    // Unsigned, so that bytes from 0x80 up are not negative and caught by the blank test.
    for (unsigned char c : _url) {
        if (c <= 0x20 || c == 0x7f) return false;  // escaped addresses hold no blanks or control characters
    }
    const std::string lower = Lower(_url);
    for (const char* scheme : {"https://", "http://", "market://"}) {
        const std::string prefix(scheme);
        if (lower.size() > prefix.size() && lower.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

void SdlDevice::OpenAddress(const std::string& _url) {
    if (!IsOpenableAddress(_url)) {
        std::cerr << "device: refusing to open address \"" << _url << "\"\n";
        lastOpened.clear();
        return;
    }
    std::string target = _url;
#ifndef __ANDROID__
    // Desktop systems have no store app: its links go to the store's web page.
    if (Lower(target).rfind("market://", 0) == 0 && !options.storePageUrl.empty()) target = options.storePageUrl;
#endif
    // Recorded after the store link is replaced and before the logging-only exit, so
    // LastOpenedAddress shows the final target even in headless runs. It stays set if SDL then
    // fails to open it.
    lastOpened = target;
    if (!options.openAddresses) {
        std::cerr << "device: would open " << target << "\n";
        return;
    }
    if (SDL_OpenURL(target.c_str()) != 0)
        std::cerr << "device: cannot open " << target << ": " << SDL_GetError() << "\n";
}

void SdlDevice::KeepAwake(bool _on) {
    if (_on) SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SdlDevice::HideNavigationBar() {
    // Desktop windows have no system navigation bar; Android hides it through
    // SDL's immersive full-screen hint set at window creation.
}

// Resolved on the first call and kept, so later changes to the environment have no effect. The
// result ends with a slash on the configured and fallback routes, and SDL's path ends with a
// separator too, so callers can append a file name directly.
std::string SdlDevice::PersistentDataPath() const {
    if (!dataPath.empty()) return dataPath;
    const char* env = std::getenv("WORDSHOOT_DATA_DIR");
    // The option comes before the variable; a variable that is set but empty leaves dir empty and
    // falls through to SDL's folder.
    const std::string dir = !options.dataPath.empty() ? options.dataPath : env ? env : "";
    if (!dir.empty()) {
        dataPath = dir;
        if (dataPath.back() != '/') dataPath.push_back('/');
        std::error_code ec;
        std::filesystem::create_directories(dataPath, ec);
        return dataPath;
    }
    if (char* pref = SDL_GetPrefPath("Tavrino", "WordShoot")) {
        dataPath = pref;
        SDL_free(pref);
        return dataPath;
    }
    std::cerr << "device: no folder for app data (" << SDL_GetError() << "); using the working folder\n";
    // Keeping the fallback as well means the message above is logged once, not on every call.
    dataPath = "./";
    return dataPath;
}

}  // namespace Engine
