/*
 * Checks message boxes and stored options by their visible results. The box tests raise boxes
 * through the window object and then read back from the sink what each one carried: text, caption,
 * icon and buttons. The option tests write values through the reg functions, or through a
 * QSettings object on the same store, and read them back. Both halves touch state that outlives a
 * single test, the global caption and the options file, so each fixture restores or removes it
 * around every test.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include <string>
#include <thread>
#include <vector>

#include "data/messages.h"
#include "platform/registry.h"
#include "platform/serial_port.h"
#include "tests/support/recording_sink.h"

namespace {

// A null format is a caller's fault the boxes must survive; the compiler rightly objects.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat"
int alertWithoutFormat(SelConMessages& window)
{
    const char* none = nullptr;
    return window.Alert(none);
}

void notifyWithoutFormat(SelConMessages& window)
{
    const char* none = nullptr;
    window.Notify(none);
}
#pragma GCC diagnostic pop

class MessageBoxes : public ::testing::Test {
protected:
    // AppCaption is global, so a test may change or clear it only because TearDown puts the saved
    // copy back for the next one.
    void SetUp() override { savedCaption_ = AppCaption; }
    void TearDown() override { AppCaption = savedCaption_; }

    // Declared before window, so the sink is built first and destroyed last and is there for the
    // window's whole life.
    RecordingSink sink;
    SelConMessages window;

private:
    std::string savedCaption_;
};

}  // namespace

TEST_F(MessageBoxes, AlertIsAWarningWithOkTitledWithTheCaption)
{
    AppCaption = " winkx6 ";
    // The box offers OK alone, yet the sink answers Cancel: a match on the return value shows that
    // Alert hands the answer on instead of a fixed OK.
    sink.answer(platform::BOX_CANCEL);
    // The argument itself looks like a conversion. It must come out unchanged, which shows that
    // the finished text is not formatted a second time.
    const std::string unit = "%*m";
    EXPECT_EQ(window.Alert("Unit %s of line %d", unit.c_str(), 2), platform::BOX_CANCEL);
    const auto boxes = sink.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unit %*m of line 2");
    EXPECT_EQ(boxes[0].caption, " winkx6 ");
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Warning);
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::Ok);
}

TEST_F(MessageBoxes, AlertWithoutAFormatSaysSo)
{
    alertWithoutFormat(window);
    const auto boxes = sink.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "NULL-format in frmSelCon::Alert");
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Warning);
}

TEST_F(MessageBoxes, BeforeTheCaptionIsSetTheTitleIsEmpty)
{
    // An empty caption is passed on as it is; neither call puts a default title in its place.
    AppCaption.clear();
    window.Alert("early");
    window.Notify("early too");
    const auto boxes = sink.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[1].caption, "");
}

TEST_F(MessageBoxes, TextIsCutTo799Characters)
{
    // 799 characters fit whole. The longer text has 804, so its last five, "bcdef", must go, from
    // Notify as well as from Alert.
    const std::string exact(799, 'a');
    const std::string longer = exact + "bcdef";
    window.Alert("%s", exact.c_str());
    window.Alert("%s", longer.c_str());
    window.Notify("%s", longer.c_str());
    const auto texts = sink.texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], exact);
    EXPECT_EQ(texts[1], exact);
    EXPECT_EQ(texts[2], exact);
}

TEST_F(MessageBoxes, NotifyFollowsNotifyOnOK)
{
    const struct {
        // 1 and 5 both show the plain box, 0 shows none, and -1 gives the warning. A null format
        // gives the same warning even when NotifyOnOK is 1.
        int notifyOnOK;
        bool nullFormat;
        const char* text;  // null: no box
        platform::BoxIcon icon;
    } cases[] = {
        {1, false, "Settings uploaded", platform::BoxIcon::None},
        {5, false, "Settings uploaded", platform::BoxIcon::None},
        {0, false, nullptr, platform::BoxIcon::None},
        {-1, false, "Bad Notification!", platform::BoxIcon::Warning},
        {1, true, "Bad Notification!", platform::BoxIcon::Warning},
    };
    AppCaption = " winkx6 ";
    for (const auto& c : cases) {
        // The sink gathers boxes across calls; without this the count of one would fail from the
        // second row on.
        sink.clear();
        window.NotifyOnOK = c.notifyOnOK;
        if (c.nullFormat)
            notifyWithoutFormat(window);
        else
            window.Notify("Settings %s", "uploaded");
        const auto boxes = sink.boxes();
        const std::string label = "NotifyOnOK " + std::to_string(c.notifyOnOK) + (c.nullFormat ? " null" : "");
        if (!c.text) {
            EXPECT_TRUE(boxes.empty()) << label;
            // A silent row has no boxes[0] to look at.
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << label;
        EXPECT_EQ(boxes[0].text, c.text) << label;
        EXPECT_EQ(boxes[0].icon, c.icon) << label;
        EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::Ok) << label;
        EXPECT_EQ(boxes[0].caption, " winkx6 ") << label;
    }
}

TEST_F(MessageBoxes, ConcurrentAlertsNeverShareATextBuffer)
{
    constexpr int threads = 4;
    constexpr int perThread = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([this, t] {
            // Each thread has its own letter and its own length: thread 0 sends 300 times 'a',
            // thread 3 sends 303 times 'd'. A mixed buffer then shows as a foreign letter or a
            // wrong length.
            const std::string mine(300 + t, static_cast<char>('a' + t));
            for (int i = 0; i < perThread; ++i)
                window.Alert("%s %d", mine.c_str(), i);
        });
    }
    for (auto& w : workers)
        w.join();
    const auto texts = sink.texts();
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(threads * perThread));
    for (const auto& text : texts) {
        ASSERT_FALSE(text.empty());
        // The boxes arrive in no fixed order, so the first letter tells which thread sent the
        // text. The range is asserted before t is used to work out a length.
        const int t = text[0] - 'a';
        ASSERT_GE(t, 0);
        ASSERT_LT(t, threads);
        EXPECT_EQ(text.substr(0, 300 + t), std::string(300 + t, text[0])) << text;
        // The run must end exactly where the space before the counter stands, at index 302 for
        // thread 2.
        EXPECT_EQ(text.find_first_not_of(text[0]), static_cast<std::size_t>(300 + t)) << text;
    }
}

namespace {

// Each test starts without the options store, as on a machine where the
// program never ran.
class RegistryOptions : public ::testing::Test {
protected:
    // Removed before the test as well as after it, since a run that broke off may have left a
    // store behind. Removing a file that does not exist merely returns false.
    void SetUp() override { removeStore(); }
    void TearDown() override { removeStore(); }

    // QSettings works out the file's place from these two names, so the tests need no path of
    // their own.
    static QString storeFile() { return QSettings(QStringLiteral("ZUR"), QStringLiteral("winKX6")).fileName(); }
    static void removeStore() { QFile::remove(storeFile()); }
};

}  // namespace

TEST_F(RegistryOptions, ReadingBeforeAnythingWasWrittenFailsAndLeavesTheValue)
{
    // A start value other than 0 shows up a failed read that clears its output.
    int port = 4711;
    EXPECT_FALSE(regReadInt("REMOTE_PORT", port));
    EXPECT_EQ(port, 4711);
    std::string ip = "unchanged";
    EXPECT_FALSE(regReadString("REMOTE_IP", ip));
    EXPECT_EQ(ip, "unchanged");
    EXPECT_FALSE(QFile::exists(storeFile())) << "a read must not create the key";
}

TEST_F(RegistryOptions, WritingCreatesTheKey)
{
    EXPECT_TRUE(regWriteInt("REMOTE_PORT", 5002));
    EXPECT_TRUE(QFile::exists(storeFile()));
    int port = 0;
    EXPECT_TRUE(regReadInt("REMOTE_PORT", port));
    EXPECT_EQ(port, 5002);
    std::string ip;
    EXPECT_FALSE(regReadString("REMOTE_IP", ip)) << "other values stay missing";
}

TEST_F(RegistryOptions, IntegersRoundTrip)
{
    // Both ends of the int range are included. The lowest is written as a subtraction because
    // 2147483648 does not fit an int, and the list needs one common type.
    for (const int value : {0, 1, -1, 16, 2147483647, -2147483647 - 1}) {
        ASSERT_TRUE(regWriteInt("UPDATE_TIME", value));
        int out = 12345;
        EXPECT_TRUE(regReadInt("UPDATE_TIME", out));
        EXPECT_EQ(out, value);
    }
}

TEST_F(RegistryOptions, StringsRoundTripByteForByte)
{
    // Commas, backslashes, quotes, a semicolon, a leading @ and outer spaces can all have a
    // meaning of their own in a settings file. The last Latin-1 literal is split because "\xB0C"
    // would be read as one hex escape.
    const std::string values[] = {
        "192.168.0.10",
        "AT &F S6=2 M1 L2 \\V1 +MS=V32,1",  // comma and backslash
        "c:\\zg98",
        "",
        "  padded  ",
        "@at start",
        "a;b=c \"quoted\"",
        "caf\xE9 \xB0" "C",  // Latin-1 bytes
        "12",
    };
    for (const auto& value : values) {
        ASSERT_TRUE(regWriteString("MODEM_INIT", value));
        // With a stale start value the empty string proves itself: it must read back as a present,
        // empty value and not as a missing one.
        std::string out = "stale";
        EXPECT_TRUE(regReadString("MODEM_INIT", out)) << value;
        EXPECT_EQ(out, value);
    }
}

TEST_F(RegistryOptions, AStringReadAsAnIntegerCountsAsMissing)
{
    // Text that is no number must not turn into 0: the read fails and out keeps its 5.
    ASSERT_TRUE(regWriteString("UPDATE_TIME", "fast"));
    int out = 5;
    EXPECT_FALSE(regReadInt("UPDATE_TIME", out));
    EXPECT_EQ(out, 5);
}

TEST_F(RegistryOptions, APathOptionIsTheNameTheEngineerWrote)
{
    // Written as text, as an engineer edits the options; read as the bytes the file system takes.
    QSettings options(QStringLiteral("ZUR"), QStringLiteral("winKX6"));
    // The euro sign has no Latin-1 code, so it would be lost if paths went through that encoding.
    // As UTF-8 it becomes the three bytes E2 82 AC, and the u-umlaut becomes C3 BC.
    options.setValue(QStringLiteral("LOG_ROOT"), QString::fromUtf8("/home/kx/Messdaten-\u00fc\u20ac"));
    options.setValue(QStringLiteral("COM3"), QString::fromUtf8("/dev/serial/by-id/usb-Z\u00fcr-\u20ac"));
    options.sync();
    std::string root;
    EXPECT_TRUE(regReadPath("LOG_ROOT", root));
    EXPECT_EQ(root, "/home/kx/Messdaten-\xC3\xBC\xE2\x82\xAC");
    // The port name is itself the key under which the device path is stored.
    EXPECT_EQ(platform::serialDevicePath("COM3"), "/dev/serial/by-id/usb-Z\xC3\xBCr-\xE2\x82\xAC");
    std::string missing = "unchanged";
    EXPECT_FALSE(regReadPath("EVENT_REPORT_ROOT", missing));
    EXPECT_EQ(missing, "unchanged");
}
