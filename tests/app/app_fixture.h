// Runs the whole program in-process on the headless display: PrgMain on its
// own thread, input injected from the test, checks on the composed screen
// (against the independent model), the record and the profile file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/prgdata.h"
#include "core/startup.h"
#include "display/headless/headless.h"
#include "gpi/target.h"
#include "model/screen_model.h"
#include "pmhost.h"
#include "prf/profile_end.h"
#include "resources/kaldovir.h"
#include "text/text.h"

class AppScenario : public ::testing::Test {
protected:
    // A fresh, empty working folder for every test, the log's, with the
    // user's configuration folder, the profile's, inside it.
    void SetUp() override {
        char tmpl[] = "/tmp/kaldovir-app-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        config_ = dir_ / "config";
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        std::string error;
        ASSERT_TRUE(pm::host::StartText(&error)) << error;
    }

    void TearDown() override {
        if (program_.joinable()) {
            // a test that leaves the program running ends it as the desktop would
            Host(pm::display::Event::Kind::Quit);
            program_.join();
            pm::prf::EndOfProgram();
        }
        pm::display::Install(nullptr);
        std::filesystem::current_path(oldDir_);
        std::filesystem::remove_all(dir_);
    }

    void Start(LONG cx, LONG cy, pm::PixelFormat format = pm::PixelFormat::Xrgb8888,
               std::vector<std::string> args = {}, pm::display::Display::ShownAs shown = {}) {
        cx_ = cx;
        cy_ = cy;
        display_ = pm::display::InstallHeadless(cx, cy, format, shown);
        ASSERT_NE(display_, nullptr);
        args_ = {"kaldovir"};
        for (auto& a : args) args_.push_back(a);
        done_ = false;
        program_ = std::thread([this] {
            std::vector<char*> argv;
            for (auto& a : args_) argv.push_back(a.data());
            argv.push_back(nullptr);
            exitCode_ = PrgMain(int(args_.size()), argv.data());
            done_ = true;
        });
        Idle();
    }

    void Idle() { ASSERT_TRUE(display_->WaitIdle(20000)) << "the program did not settle"; }

    // A key press and release as the host delivers it, then wait until drawn.
    void Key(USHORT vk, USHORT ch = 0, USHORT kc = 0) {
        pm::display::InjectKeystroke(*display_, vk, ch, kc);
        Idle();
    }

    // Closes the About box with Enter, and on a first start the help box
    // that follows it with a key.
    void PastAbout() {
        Key(VK_NEWLINE);
        if (HelpUp()) Key(VK_SPACE);
    }
    static bool HelpUp() {
        const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        return active && WinQueryWindowUShort(active, QWS_ID) == IDD_HELP;
    }

    // A click at a screen position (origin lower-left).
    void Click(LONG x, LONG y, int button = 1) {
        pm::display::InjectClick(*display_, x, y, button);
        Idle();
    }

    void Host(pm::display::Event::Kind kind) {
        pm::display::Event e;
        e.kind = kind;
        display_->Inject(e);
    }

    bool Ended() const { return done_; }

    // Waits for the program to end by itself; one that does not is ended
    // as the desktop would end it, and the test fails.
    int Finish() {
        for (int i = 0; i < 400 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(done_) << "the program did not end";
        if (!done_) Host(pm::display::Event::Kind::Quit);
        program_.join();
        pm::prf::EndOfProgram();  // where the program's process would end
        return exitCode_;
    }

    // Where the program keeps its profile.
    std::filesystem::path Profile() const { return config_ / "kaldovir/kaldovir.ini"; }

    // The stored value of one key of the program's profile, or -99 when absent.
    LONG Stored(const char* key) const {
        HINI hini = PrfOpenProfile(NULLHANDLE, Profile().c_str());
        LONG value = -99;
        ULONG size = sizeof value;
        if (!PrfQueryProfileData(hini, "KALDOVIR", key, &value, &size) || size != 4) value = -99;
        PrfCloseProfile(hini);
        return value;
    }

    void Store(LONG background, LONG pattern) const {
        std::filesystem::create_directories(Profile().parent_path());
        HINI hini = PrfOpenProfile(NULLHANDLE, Profile().c_str());
        PrfWriteProfileData(hini, "KALDOVIR", "PATTERN", &pattern, 4);
        PrfWriteProfileData(hini, "KALDOVIR", "BACKGROUND", &background, 4);
        PrfCloseProfile(hini);
    }

    // The main window showing the image with its client's corner at (x, y).
    model::Screen Showing(LONG background, LONG pattern, LONG lineColour = 0, LONG x = 0, LONG y = 0) const {
        return model::Screen(cx_, cy_).MainWindow(model::Image{cx_, cy_, background, pattern, lineColour}, x, y);
    }

    void ExpectScreen(const model::Screen& want, const std::string& what) const {
        std::string differences = model::Differences(want, display_->Screenshot());
        EXPECT_TRUE(differences.empty()) << what << ": " << differences;
    }

    // The canvas holds the image in every pel of the screen area.
    static bool CanvasHolds(const model::Image& image) {
        const auto canvas = pm::gpi::BitmapSurface(pPrgData->hbmMemory);
        if (!canvas) return false;
        const uint32_t kept = canvas->Format() == pm::PixelFormat::Rgb565 ? 0xF8FCF8u : 0xFFFFFFu;
        for (LONG y = 0; y < image.cy; ++y)
            for (LONG x = 0; x < image.cx; ++x)
                if ((pm::RgbFromPel(canvas->Format(), canvas->PelAt(x, y)) ^ model::ImageRgb(image, x, y)) & kept)
                    return false;
        return true;
    }

    // A menu-bar item is greyed.
    static bool ItemDisabled(USHORT id) {
        MRESULT attr = WinSendMsg(pPrgData->hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_DISABLED));
        return (SHORT1FROMMR(attr) & MIA_DISABLED) != 0;
    }

    uint32_t ScreenRgb(LONG x, LONG y) const {
        pm::Surface s = display_->Screenshot();
        return pm::RgbFromPel(s.Format(), s.PelAt(x, y));
    }

    std::filesystem::path dir_, oldDir_, config_;
    LONG cx_ = 0, cy_ = 0;
    pm::display::HeadlessDisplay* display_ = nullptr;
    std::vector<std::string> args_;
    std::thread program_;
    int exitCode_ = -1;
    std::atomic<bool> done_ = false;
};
