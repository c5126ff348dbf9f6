// Each test runs in a fresh folder of its own, as the program runs in the
// user's current folder.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/prgdata.h"

class InFreshFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kaldovir-test-XXXXXX";
        // mkdtemp writes the folder's real name over the X's, so tmpl must be a writable array.
        ASSERT_TRUE(mkdtemp(tmpl));
        dir_ = tmpl;
        before_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        record_ = PRGDATA{};
        pPrgData = &record_;
    }
    void TearDown() override {
        pPrgData = nullptr;
        std::filesystem::current_path(before_);
        // A test may have taken away the right to write here, without which remove_all could not
        // empty the folder.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir_);
    }
    // A file that cannot be opened reads as an empty string, so this does not tell a missing file
    // from an empty one.
    static std::string ReadAll(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::filesystem::path dir_, before_;
    PRGDATA record_;
};
