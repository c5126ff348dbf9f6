// A help table as the manager keeps it: for each application window its
// extended help panel and the panels of its controls.
#pragma once

#include <optional>
#include <vector>

#include "pm.h"

namespace pm::help {

struct HelpSubItem {
    USHORT idWindow;
    USHORT idPanel;
};

struct HelpEntry {
    USHORT idAppWindow;
    USHORT idExtPanel;
    std::vector<HelpSubItem> subItems;
};

using HelpTable = std::vector<HelpEntry>;

// Reads help table id and its subtables from the resources of hmod; nothing
// when the table or one of its subtables is missing or malformed.
std::optional<HelpTable> LoadHelpTable(HMODULE hmod, USHORT id);

// Reads a table given in memory (HELPTABLE entries ended by idAppWindow 0).
std::optional<HelpTable> CopyHelpTable(const HELPTABLE* table);

}  // namespace pm::help
