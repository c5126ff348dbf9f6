// A thread with a queue on the headless display and the program's record, as
// the help set-up expects them.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/prgdata.h"
#include "display/headless/headless.h"

class HelpFixture : public ::testing::Test {
protected:
    // Order matters: the display must exist before the window system starts, the queue before a
    // window is created, and pPrgData must be set before a test calls the help set-up.
    void SetUp() override {
        display_ = pm::display::InstallHeadless(640, 480, pm::PixelFormat::Xrgb8888);
        record_ = {};
        record_.hab = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(record_.hab, 0);
        ASSERT_NE(hmq_, NULLHANDLE);
        pPrgData = &record_;
        // The process id in the name keeps test processes running at the same time out of each
        // other's directory.
        dir_ = std::filesystem::temp_directory_path() / ("kaldovir_help_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        library_ = (dir_ / "kaldovir.hlp").string();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is used.
        std::ofstream(library_) << "panels";
        ASSERT_TRUE(WinRegisterClass(record_.hab, "HelpClient", WinDefWindowProc, 0, 0));
        app_ = WinCreateWindow(HWND_OBJECT, "HelpClient", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_BOTTOM, 100,
                               nullptr, nullptr);
        ASSERT_NE(app_, NULLHANDLE);
    }
    void TearDown() override {
        // Undone in reverse: the window goes while its queue still exists, and the queue goes
        // before the anchor block is ended.
        WinDestroyWindow(app_);
        pPrgData = nullptr;
        WinDestroyMsgQueue(hmq_);
        WinTerminate(record_.hab);
        std::filesystem::remove_all(dir_);
    }

    std::string Missing() const { return (dir_ / "absent.hlp").string(); }

    pm::display::HeadlessDisplay* display_ = nullptr;
    PRGDATA record_{};
    HMQ hmq_ = NULLHANDLE;
    HWND app_ = NULLHANDLE;
    std::filesystem::path dir_;
    std::string library_;
};
