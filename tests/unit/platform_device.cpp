// Device services: locale codes map to the language names the game compares
// against, overrides win, and only safe addresses are handed to the system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/FakeDevice.h"
#include "platform/SdlDevice.h"
#include "support/ScopedEnv.h"

using Engine::SdlDevice;

namespace {

TEST(DeviceLanguage, LocaleCodesMapToLanguageNames) {
    // The table fixes how a locale is read: the language part ends at "_", "-", "." or "@" and its
    // case does not matter. Chinese also needs what follows, with TW, HK and Hant giving the
    // traditional name. Full names pass as well, and a lone "k" does not match "ko".
    const struct {
        const char* locale;
        const char* name;
    } cases[] = {
        {"ko", "Korean"},
        {"ko_KR.UTF-8", "Korean"},
        {"ko-KR", "Korean"},
        {"KO_kr", "Korean"},
        {"en", "English"},
        {"en_US.UTF-8", "English"},
        {"en_GB@euro", "English"},
        {"ja_JP", "Japanese"},
        {"zh_CN", "ChineseSimplified"},
        {"zh-Hans-CN", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"de_DE", "German"},
        {"fr_CA", "French"},
        {"es_MX", "Spanish"},
        {"pt_BR", "Portuguese"},
        {"ru_RU", "Russian"},
        {"it_IT", "Italian"},
        {"vi_VN", "Vietnamese"},
        {"th_TH", "Thai"},
        {"nb_NO", "Norwegian"},
        {"id_ID", "Indonesian"},
        {"in", "Indonesian"},
        {"Korean", "Korean"},
        {"english", "English"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
        {"k", "Unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(SdlDevice::LanguageName(c.locale), c.name) << "locale \"" << c.locale << "\"";
}

TEST(DeviceLanguage, OverrideThenLcAllThenSystem) {
    TestSupport::ScopedEnv env;
    // LC_ALL names another language than LANG and LANGUAGE, so the result tells which one was
    // used. They are set together to keep the machine's own settings out of the test.
    env.Set("LC_ALL", "ja_JP.UTF-8");
    env.Set("LANG", "de_DE.UTF-8");
    env.Set("LANGUAGE", "de_DE");
    env.Set("LC_MESSAGES", nullptr);

    SdlDevice::Options forced;
    // The option takes a locale code, not a name, and goes through the same mapping. LC_ALL still
    // says Japanese here, so it is the option that wins.
    forced.language = "ko";
    EXPECT_EQ(SdlDevice(forced).SystemLanguage(), "Korean");
    forced.language = "en";
    EXPECT_EQ(SdlDevice(forced).SystemLanguage(), "English");

    EXPECT_EQ(SdlDevice().SystemLanguage(), "Japanese") << "LC_ALL overrides LANG";

    // LC_ALL is set but "C" stands for no language, so the search has to go on to the system's
    // locale instead of stopping with Unknown.
    env.Set("LC_ALL", "C");
    env.Set("LANG", "ko_KR.UTF-8");
    env.Set("LANGUAGE", "ko_KR");
    EXPECT_EQ(SdlDevice().SystemLanguage(), "Korean") << "the C locale names no language";

    env.Set("LC_ALL", nullptr);
    env.Set("LANGUAGE", nullptr);
    // With a character set behind it the C locale still names no language, and nothing else is
    // left to ask.
    env.Set("LANG", "C.UTF-8");
    EXPECT_EQ(SdlDevice().SystemLanguage(), "Unknown");
}

TEST(DeviceAddress, OnlyWebAndStoreLinksOpen) {
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://www.facebook.com/dialog/feed?app_id=1&name=%ED%83%80", true},
        {"http://example.com/", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"market://details?id=com.tavrino.wordshoot", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"ftp://example.com/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SdlDevice::IsOpenableAddress(c.url), c.openable) << c.url;
}

TEST(DeviceAddress, HeadlessRecordsInsteadOfOpening) {
    SdlDevice::Options options;
    // Nothing is started on the machine; the address that would have been opened is only recorded.
    options.openAddresses = false;
    options.storePageUrl = "https://store.example.com/wordshoot";
    SdlDevice device(options);

    device.OpenAddress("https://example.com/share?x=1");
    EXPECT_EQ(device.LastOpenedAddress(), "https://example.com/share?x=1");
    // A market link is swapped for the store page set in the options, and the record holds the
    // address after the swap.
    device.OpenAddress("market://details?id=com.tavrino.wordshoot");
    EXPECT_EQ(device.LastOpenedAddress(), "https://store.example.com/wordshoot");
    // A refused address empties the record. If the earlier one stayed, a caller could take it for
    // the address just asked for.
    device.OpenAddress("file:///etc/passwd");
    EXPECT_EQ(device.LastOpenedAddress(), "");
}

TEST(DeviceNetwork, DefaultRouteMeansReachable) {
    // The layout of Linux's IPv4 route table, whose first line is a heading and no route. The IPv6
    // table has none, which is why HasDefaultRoute is told the kind.
    const std::string v4Header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // A default route has an all-zero destination and mask or prefix, and must also be up, which
    // is bit 1 of the flags: 0003 has it and 0002 does not. The unreachable IPv6 entry on lo has
    // the same zero destination as the good one, so the destination alone cannot decide.
    const struct {
        const char* name;
        bool ipv6;
        std::string table;
        bool reachable;
    } cases[] = {
        {"v4 default via eth0", false,
         v4Header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                    "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         true},
        {"v4 local subnet only", false, v4Header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         false},
        {"v4 header only (airplane mode)", false, v4Header, false},
        {"v4 route that is down", false, v4Header + "wlan0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
         false},
        {"v6 default via eth0", true,
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 "
         "00000400 00000002 00000000 00000003     eth0\n",
         true},
        {"v6 kernel's unreachable default on lo", true,
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
         "ffffffff 00000001 00000000 00200200       lo\n",
         false},
        {"v6 link-local only", true,
         "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 "
         "00000100 00000002 00000000 00000001     eth0\n",
         false},
        {"empty", true, "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SdlDevice::HasDefaultRoute(c.table, c.ipv6), c.reachable) << c.name;
}

TEST(DeviceServices, OverridesAndQuitState) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "ws-device-test" / "nested";
    // Clears what an earlier run may have left, so that finding the folder below proves the device
    // made it. Both levels are gone, so the parent has to be created too.
    fs::remove_all(dir.parent_path());
    TestSupport::ScopedEnv env;
    env.Set("WORDSHOOT_DATA_DIR", dir.c_str());
    env.Set("WORDSHOOT_NETWORK", "0");

    SdlDevice device;
    // The path ends in a slash, so callers can add a file name directly.
    EXPECT_EQ(device.PersistentDataPath(), dir.string() + "/");
    EXPECT_TRUE(fs::is_directory(dir)) << "the data folder is created";
    EXPECT_FALSE(device.IsNetworkReachable());
    EXPECT_EQ(device.VersionText(), WORDSHOOT_VERSION);

    SdlDevice::Options options;
    options.version = "1.2";
    // WORDSHOOT_NETWORK is still "0" at this point, so a yes can only come from the option.
    options.networkReachable = true;
    SdlDevice other(options);
    EXPECT_EQ(other.VersionText(), "1.2");
    EXPECT_TRUE(other.IsNetworkReachable()) << "an explicit option beats the environment";

    EXPECT_FALSE(device.QuitRequested());
    // Quit() only raises a request that the host reads later, which is why CancelQuit() can still
    // take it back.
    device.Quit();
    EXPECT_TRUE(device.QuitRequested());
    device.CancelQuit();
    EXPECT_FALSE(device.QuitRequested());

    const int32_t a = device.TickCount();
    const int32_t b = device.TickCount();
    // Two calls may fall in the same tick, so equal values are fine.
    EXPECT_GE(b, a);
    fs::remove_all(dir.parent_path());
}

TEST(FakeDevice, TickCountWrapsLikeASigned32BitCounter) {
    Engine::FakeDevice device;
    device.tickCount = 2147483600;
    device.AdvanceTicks(100);
    // 2147483700 is 53 past the largest signed value, 2147483647. The first step over lands on
    // -2147483648 and the other 52 lead to -2147483596.
    EXPECT_EQ(device.tickCount, -2147483596);
}

}  // namespace
