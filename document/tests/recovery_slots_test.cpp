/*
 * Exercises the file work behind recovery slots: scanning a session folder, writing info records,
 * and removing slots. A slot is a numbered info file that parses, beside a real journal folder of
 * the same number. Scanning returns values that carry the paths found, and removal after recovery
 * works from those values, while writing and discarding take a session folder and a number.
 * Several tests plant links to a folder outside the session and then check that it is untouched.
 */
#include "document/recovery/recovery_slots.hpp"

#include <gtest/gtest.h>

#include "recovery_fixture.hpp"

namespace document {
namespace {

using namespace document::testing;

std::vector<std::string> slot_names(const std::vector<RecoverySlot>& slots) {
    std::vector<std::string> names;
    for (const auto& slot : slots) names.push_back(slot.name);
    return names;
}

TEST(RecoverySlots, ScanFindsInfoBesideARealJournalFolderOnly) {
    const fs::path session = fresh_folder("scan");
    // Placed beside the session folder, not in it, so the scan does not meet it as an entry.
    Outside outside(session.parent_path() / "scan_outside");
    make_slot(session, 7, {"seven", fs::path("/p/seven.vproj"), 70});
    make_slot(session, 8, {"plus", std::nullopt, 80});
    // A leading plus still reads as 8 and pairs with "8.journal". The slot keeps the info path as
    // found, while the journal path is built from the number.
    fs::rename(session / "8.json", session / "+8.json");

    // Left out: an Info alone, a journal alone, a linked journal, bad numbers and records.
    write_text(session / "3.json", *write_info_json({"lonely", std::nullopt, 3}));
    fs::create_directories(session / "4.journal");
    write_text(session / "5.json", *write_info_json({"linked", std::nullopt, 5}));
    fs::create_directory_symlink(outside.folder, session / "5.journal");
    fs::create_directories(session / "6.journal");
    // The journal folder is real, but 1.5 is not a whole number, so the record is refused and the
    // slot with it.
    write_text(session / "6.json", R"({"name":"bad","saved_at":1.5})");
    // 4294967296 is 2^32, one past the largest unsigned 32-bit value. It must be refused, not
    // wrapped round to 0.
    fs::create_directories(session / "4294967296.journal");
    write_text(session / "4294967296.json", *write_info_json({"big", std::nullopt, 1}));
    fs::create_directories(session / "9.journal");
    write_text(session / "9.json.tmp", *write_info_json({"tmp", std::nullopt, 1}));
    write_text(session / "x.json", *write_info_json({"x", std::nullopt, 1}));
    // Both halves of this slot exist, so the minus sign alone leaves it out.
    fs::create_directory(session / "-1.journal");
    write_text(session / "-1.json", *write_info_json({"minus", std::nullopt, 1}));

    auto slots = scan_recovery_slots(session);
    // Scan order is not promised, so the slots are sorted by name, descending: "seven", then
    // "plus".
    std::sort(slots.begin(), slots.end(),
              [](const auto& a, const auto& b) { return a.name > b.name; });
    ASSERT_EQ(slot_names(slots), (std::vector<std::string>{"seven", "plus"}));
    EXPECT_EQ(slots[0], (RecoverySlot{session, session / "7.journal", session / "7.json", "seven",
                                      fs::path("/p/seven.vproj"), 70}));
    EXPECT_EQ(slots[1].data, session / "8.journal");
    EXPECT_EQ(slots[1].info, session / "+8.json");
    EXPECT_TRUE(outside.intact());
}

TEST(RecoverySlots, ScanOfAMissingFolderIsEmpty) {
    EXPECT_TRUE(scan_recovery_slots(fresh_folder("scan_missing") / "none").empty());
}

TEST(RecoverySlots, InfoWritesReplaceAtomicallyAndKeepTheOldOnFailure) {
    const fs::path session = fresh_folder("write_info") / "session";
    // The session folder does not exist yet; the first write has to create it.
    write_recovery_info(session, 2, {"first", std::nullopt, 1});
    write_recovery_info(session, 2, {"second", fs::path("/a.vproj"), 2});
    std::ifstream in(session / "2.json");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(read_info_json(text), (Info{"second", fs::path("/a.vproj"), 2}));

    // The byte 0xff is not valid UTF-8, so this path cannot become JSON text and the write fails.
    // The earlier record must survive byte for byte.
    write_recovery_info(session, 2, {"third", fs::path("/\xff"), 3});
    // Opened again by path, because a replaced file would leave the first stream on the old
    // contents.
    std::ifstream again(session / "2.json");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), text);

    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(session)) entries.push_back(entry.path());
    EXPECT_EQ(entries, std::vector<fs::path>{session / "2.json"}) << "no temporary file is left";
}

TEST(RecoverySlots, DiscardRemovesInfoAndJournalAndIgnoresMissingSlots) {
    const fs::path session = fresh_folder("discard");
    make_slot(session, 1, {"one", std::nullopt, 1});
    make_slot(session, 2, {"two", std::nullopt, 2});
    discard_recovery_slot(session, 1);
    // Slot 40 was never made; discarding it must neither throw nor disturb slot 2.
    discard_recovery_slot(session, 40);
    EXPECT_FALSE(fs::exists(session / "1.json"));
    EXPECT_FALSE(fs::exists(session / "1.journal"));
    EXPECT_EQ(slot_names(scan_recovery_slots(session)), std::vector<std::string>{"two"});
}

TEST(RecoverySlots, RemovingTheLastRecoveredSlotRemovesItsSession) {
    const fs::path session = fresh_folder("remove_recovered") / "0123456789abcdef";
    fs::create_directories(session);
    write_text(session / "session.lock", "");
    make_slot(session, 1, {"one", std::nullopt, 1});
    make_slot(session, 2, {"two", std::nullopt, 2});

    auto slots = scan_recovery_slots(session);
    ASSERT_EQ(slots.size(), 2u);
    remove_recovered_slot(slots[0]);
    // While a slot remains, the lock file and the folder stay. Removing the last slot takes both
    // away, so the order in which the scan returned the two does not matter.
    EXPECT_TRUE(fs::exists(session / "session.lock"));
    EXPECT_EQ(scan_recovery_slots(session).size(), 1u);
    remove_recovered_slot(slots[1]);
    EXPECT_FALSE(fs::exists(session));
}

TEST(RecoverySlots, RemovingARecoveredSlotNeverFollowsLinks) {
    const fs::path root = fresh_folder("remove_links");
    Outside outside(root);
    const fs::path session = root / "session";
    make_slot(session, 1, {"one", std::nullopt, 1});
    make_slot(session, 2, {"two", std::nullopt, 2});
    fs::create_directory_symlink(outside.folder, session / "1.journal" / "link");
    // Belongs to no slot, so it is met when the emptied session folder itself is deleted.
    fs::create_directory_symlink(outside.folder, session / "elsewhere");
    // Scanned while "2.journal" is still a real folder; a link there would already have kept slot
    // 2 out of the list.
    auto slots = scan_recovery_slots(session);
    ASSERT_EQ(slots.size(), 2u);

    // A data path that turned into a link after the scan: the link goes, not its target.
    const fs::path swapped = session / "2.journal";
    fs::remove_all(swapped);
    fs::create_directory_symlink(outside.folder, swapped);
    for (const auto& slot : slots) remove_recovered_slot(slot);
    // symlink_status does not follow links, so a link left at this path would count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(session)));
    EXPECT_TRUE(outside.intact());
}

}  // namespace
}  // namespace document
