#include "help/help_table.h"

#include <span>

#include "pmres.h"

namespace pm::help {
namespace {

// Help resources are little-endian USHORT sequences.
class Words {
public:
    explicit Words(std::span<const BYTE> data) : data_(data) {}
    size_t Count() const { return data_.size() / 2; }
    USHORT operator[](size_t i) const { return USHORT(data_[2 * i] | (data_[2 * i + 1] << 8)); }

private:
    std::span<const BYTE> data_;
};

// Items of a subtable: the item size (at least window id and panel id), then
// items ended by a window id of 0; words beyond the first two of an item are
// kept by the application and not needed here.
std::optional<std::vector<HelpSubItem>> ReadSubItems(const Words& words) {
    if (words.Count() < 1) return std::nullopt;
    size_t itemSize = words[0];
    if (itemSize < 2) return std::nullopt;
    std::vector<HelpSubItem> items;
    for (size_t at = 1;; at += itemSize) {
        if (at >= words.Count()) return std::nullopt;  // no terminating zero
        if (words[at] == 0) return items;
        if (at + itemSize > words.Count()) return std::nullopt;
        items.push_back({words[at], words[at + 1]});
    }
}

}  // namespace

std::optional<HelpTable> LoadHelpTable(HMODULE hmod, USHORT id) {
    const res::BinaryResource* table = res::FindBinary(hmod, RT_HELPTABLE, id);
    if (!table) return std::nullopt;
    Words words(table->data);
    HelpTable result;
    for (size_t at = 0;; at += 3) {
        if (at >= words.Count()) return std::nullopt;
        if (words[at] == 0) return result;
        if (at + 3 > words.Count()) return std::nullopt;
        const res::BinaryResource* sub = res::FindBinary(hmod, RT_HELPSUBTABLE, words[at + 1]);
        if (!sub) return std::nullopt;
        auto items = ReadSubItems(Words(sub->data));
        if (!items) return std::nullopt;
        result.push_back({words[at], words[at + 2], std::move(*items)});
    }
}

std::optional<HelpTable> CopyHelpTable(const HELPTABLE* table) {
    HelpTable result;
    for (const HELPTABLE* e = table; e->idAppWindow != 0; ++e) {
        std::vector<HelpSubItem> items;
        if (e->phstHelpSubTable) {
            // An in-memory subtable carries no length: its terminator ends it.
            const USHORT* w = e->phstHelpSubTable;
            if (w[0] < 2) return std::nullopt;
            for (const USHORT* item = w + 1; item[0] != 0; item += w[0]) items.push_back({item[0], item[1]});
        }
        result.push_back({e->idAppWindow, e->idExtPanel, std::move(items)});
    }
    return result;
}

}  // namespace pm::help
