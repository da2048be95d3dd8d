// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dbf_header.h"
#include "data/dbf_table.h"
#include "data/file_io.h"
#include "data/text.h"
#include "records/book_replace.h"
#include "records/book_settings.h"
#include "records/customer_book.h"
#include "records/file_book.h"
#include "records/saved_layout.h"
#include "tests/support/child_process.h"
#include "tests/support/dbf_forge.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

namespace arrowsel::records {
namespace {

namespace fs = std::filesystem;

std::vector<FieldValue> person(const std::string& name, const std::string& city = "Springfield") {
    return {{"NAME", name},       {"ADDR1", "1 Main St"}, {"CITY", city}, {"STATE", "IL"}, {"COMMENTS", "likes carbon"},
            {"DATE", "20261208"}, {"HORT", "1"}};
}

std::string name(const CustomerBook& book) {
    return std::string(data::trimTrailingSpaces(book.fieldText("NAME")));
}

class FileBookTest : public ::testing::Test {
protected:
    void SetUp() override { FileBook::create(dir.path(), savedSetupFields()); }

    std::unique_ptr<CustomerBook> open() { return openCustomerBookAt(dir.path().string()); }

    // Names whose byte order in Windows-1252 differs from their order in Unicode and from a
    // case-blind order; two customers share a name.
    void fillNames(CustomerBook& book) {
        for (const char* n : {"Baker", "adams", "Adams", "\xC5\xA0imon", "Zed",
                              "\xE2\x82\xAC"
                              "uro",
                              "Adams"}) {
            book.append(person(n, std::string("city of ") + n));
        }
    }

    test::TempDir dir;
};

TEST_F(FileBookTest, movesInNameOrderWithTiesInTheOrderAdded) {
    auto book = open();
    EXPECT_TRUE(book->eof());
    EXPECT_EQ(book->fieldText("NAME"), "");
    fillNames(*book);
    EXPECT_EQ(book->count(), 7u);

    std::vector<std::string> order;
    for (book->first(); !book->eof(); book->next()) {
        order.push_back(name(*book) + "/" + std::string(data::trimTrailingSpaces(book->fieldText("CITY"))));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Adams/city of Adams", "Adams/city of Adams", "Baker/city of Baker",
                                               "Zed/city of Zed", "adams/city of adams",
                                               "\xE2\x82\xAC"
                                               "uro/city of \xE2\x82\xAC"
                                               "uro",
                                               "\xC5\xA0imon/city of \xC5\xA0imon"}));
    EXPECT_EQ(book->fieldText("CITY"), "");
    book->prior();
    EXPECT_EQ(name(*book), "\xC5\xA0imon");
    book->first();
    book->prior();
    EXPECT_TRUE(book->bof());
    EXPECT_EQ(name(*book), "Adams");
    book->last();
    EXPECT_FALSE(book->bof());
    EXPECT_EQ(name(*book), "\xC5\xA0imon");
    // Texts as the table gives them: padded character fields, numbers and dates as stored.
    EXPECT_EQ(book->fieldText("ADDR1").size(), 40u);
    EXPECT_EQ(book->fieldText("hort"), "1");
    EXPECT_EQ(book->fieldText("DATE"), "20261208");
    EXPECT_EQ(book->fieldText("COMMENTS"), "likes carbon");
    EXPECT_THROW(book->fieldText("NOSUCH"), EBookError);
}

TEST_F(FileBookTest, seekFindsTheFirstNameBeginningWithTheTextAndLeavesMissesOnTheLast) {
    auto empty = open();
    EXPECT_FALSE(empty->seek("A"));
    EXPECT_TRUE(empty->eof());

    auto book = open();
    fillNames(*book);
    EXPECT_TRUE(book->seek("Ad"));
    EXPECT_EQ(name(*book), "Adams");
    book->next();
    EXPECT_EQ(name(*book), "Adams"); // the second of the same name follows
    EXPECT_TRUE(book->seek("ad"));   // case as typed
    EXPECT_EQ(name(*book), "adams");
    EXPECT_TRUE(book->seek("\xE2\x82\xAC"));
    EXPECT_EQ(name(*book), "\xE2\x82\xAC"
                           "uro");
    EXPECT_TRUE(book->seek(""));
    EXPECT_EQ(name(*book), "Adams");

    EXPECT_FALSE(book->seek("Q"));
    EXPECT_FALSE(book->eof());
    EXPECT_EQ(name(*book), "\xC5\xA0imon");
    EXPECT_FALSE(book->seek("Zeds"));
    EXPECT_EQ(name(*book), "\xC5\xA0imon");
}

TEST_F(FileBookTest, updateStoresAllOrNothingAndAnotherCounterSeesItAtItsNextMove) {
    auto mine = open();
    fillNames(*mine);
    auto theirs = open();
    ASSERT_TRUE(mine->seek("Baker"));
    mine->update({{"NAME", "Archer"}, {"COMMENTS", "new strings"}});
    EXPECT_EQ(name(*mine), "Archer"); // still current, read again
    EXPECT_EQ(mine->fieldText("COMMENTS"), "new strings");
    EXPECT_EQ(data::trimTrailingSpaces(mine->fieldText("CITY")), "city of Baker");

    theirs->first();
    EXPECT_EQ(name(*theirs), "Adams");
    EXPECT_TRUE(theirs->seek("Arch"));
    EXPECT_EQ(theirs->fieldText("COMMENTS"), "new strings");

    // A value too long for its field, or outside the code page, stores none of the values.
    EXPECT_THROW(mine->update({{"CITY", "Elsewhere"}, {"STATE", std::string(11, 'X')}}), EBookError);
    EXPECT_THROW(mine->update({{"CITY", "Elsewhere"}, {"ZIP", "\xE2\x98\x83"}}), EBookError);
    theirs->seek("Arch");
    EXPECT_EQ(data::trimTrailingSpaces(theirs->fieldText("CITY")), "city of Baker");
    EXPECT_EQ(mine->count(), 7u);
}

TEST_F(FileBookTest, aRecordChangedElsewhereIsNotOverwrittenUnlessTheUserSaysSo) {
    auto mine = open();
    fillNames(*mine);
    auto theirs = open();
    ASSERT_TRUE(mine->seek("Zed"));
    ASSERT_TRUE(theirs->seek("Zed"));
    theirs->update({{"COMMENTS", "theirs"}});

    try {
        mine->update({{"COMMENTS", "mine"}});
        FAIL() << "the other counter's change went unnoticed";
    } catch (const ERecordChangedElsewhere& e) {
        EXPECT_NE(std::string(e.what()).find(dir.path().string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Zed"), std::string::npos) << e.what();
    }
    theirs->seek("Zed");
    EXPECT_EQ(theirs->fieldText("COMMENTS"), "theirs");
    // This side now shows what the other counter stored, and the user may still overwrite it.
    EXPECT_EQ(mine->fieldText("COMMENTS"), "theirs");
    mine->update({{"COMMENTS", "mine"}}, true);
    theirs->seek("Zed");
    EXPECT_EQ(theirs->fieldText("COMMENTS"), "mine");
    // Or, unread again, the question comes again.
    theirs->update({{"COMMENTS", "theirs again"}});
    EXPECT_THROW(mine->update({{"COMMENTS", "mine again"}}), ERecordChangedElsewhere);
    mine->update({{"COMMENTS", "mine again"}});
    EXPECT_EQ(mine->fieldText("COMMENTS"), "mine again");
}

TEST_F(FileBookTest, appendMakesTheNewRecordCurrentAndCountSkipsDeletedRecords) {
    auto book = open();
    book->append(person("Carter"));
    book->append(person("Bell"));
    EXPECT_EQ(name(*book), "Bell");
    book->next();
    EXPECT_EQ(name(*book), "Carter");
    EXPECT_THROW(book->append(person(std::string(41, 'N'))), EBookError);
    EXPECT_EQ(book->count(), 2u);

    test::markDeleted(dir / "Saveddb.dbf", 1);
    EXPECT_EQ(book->count(), 1u);
    EXPECT_TRUE(book->takeNotices().empty());
}

// Each save puts its key in through the journalled insert alone; the index must read exactly as
// one rebuilt from the table, for this counter and for another that has the book open.
TEST_F(FileBookTest, savesInRandomNameOrder_readAsAfterARebuild) {
    auto book = open();
    auto other = open();
    other->first();
    std::mt19937 random(21);
    const std::vector<std::string> letters = {"a", "A", "b",        "B",        "z",
                                              "Z", " ", "\xC5\xA0", "\xC3\xA9", "\xE2\x82\xAC"};
    for (int i = 0; i < 600; ++i) {
        std::string n;
        for (int len = 1 + static_cast<int>(random() % 6); len > 0; --len) {
            n += letters[random() % letters.size()];
        }
        book->append(person(n, std::to_string(i)));
    }
    const auto walk = [](CustomerBook& b) {
        std::vector<std::string> seen;
        for (b.first(); !b.eof(); b.next()) {
            seen.push_back(name(b) + "|" + b.fieldText("CITY"));
        }
        return seen;
    };
    const std::vector<std::string> incremental = walk(*book);
    EXPECT_EQ(incremental.size(), 600u);
    EXPECT_EQ(walk(*other), incremental);
    EXPECT_EQ(book->takeNotices(), std::vector<std::string>{}); // no save found the index damaged
    book->rebuildIndex();
    EXPECT_EQ(walk(*book), incremental);
    EXPECT_EQ(walk(*other), incremental);
}

// The lookup lands only on live records, as count() counts them; the export keeps every record.
TEST_F(FileBookTest, movesAndSearchPassOverDeletedRecords) {
    auto book = open();
    for (const char* n : {"Ames", "Bell", "Bellamy", "Cole", "Dunn"}) {
        book->append(person(n));
    }
    // Records are numbered in the order added: Ames 1, Bell 2, Bellamy 3, Cole 4, Dunn 5.
    for (std::uint32_t r : {1u, 2u, 5u}) {
        test::markDeleted(dir / "Saveddb.dbf", r);
    }
    auto other = open();
    EXPECT_EQ(name(*other), "Bellamy");
    std::vector<std::string> seen;
    for (other->first(); !other->eof(); other->next()) {
        seen.push_back(name(*other));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Bellamy", "Cole"}));
    other->last();
    EXPECT_EQ(name(*other), "Cole");
    other->prior();
    other->prior();
    EXPECT_TRUE(other->bof());
    EXPECT_EQ(name(*other), "Bellamy");
    EXPECT_TRUE(other->seek("Bel"));
    EXPECT_EQ(name(*other), "Bellamy");
    EXPECT_FALSE(other->seek("Ames"));
    EXPECT_FALSE(other->seek("Dunn"));
    EXPECT_EQ(name(*other), "Cole");

    test::markDeleted(dir / "Saveddb.dbf", 3);
    test::markDeleted(dir / "Saveddb.dbf", 4);
    auto none = open();
    EXPECT_EQ(none->count(), 0u);
    EXPECT_TRUE(none->eof());
    none->last();
    EXPECT_TRUE(none->eof());
    EXPECT_FALSE(none->seek("Bel"));
    EXPECT_TRUE(none->eof());
    EXPECT_EQ(none->allRecords().size(), 0u);

    const fs::path out = dir / "all.txt";
    none->exportText(out);
    std::ifstream in(out);
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'), 5);
}

// Another process holds the header lock for 10 s: a save gives up after a few seconds with a
// message naming the folder, and stores nothing.
TEST_F(FileBookTest, aLockHeldElsewhere_isWaitedOnForAFewSecondsThenNamed) {
    auto book = open();
    book->append(person("Ames"));
    const fs::path ready = dir / "held";
    const pid_t holder = test::runChild([&] {
        data::File f;
        f.open(dir / "Saveddb.dbf", data::File::Access::ReadWrite);
        f.lock(data::dbf::kHeaderLock, data::File::LockType::Write);
        std::ofstream(ready).put('x');
        ::sleep(10);
    });
    while (!fs::exists(ready)) {
        ::usleep(1000);
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        book->append(person("Bell"));
        ADD_FAILURE() << "the save did not wait on the lock";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(dir.path().string()), std::string::npos) << what;
        EXPECT_NE(what.find("Another counter holds the customer book"), std::string::npos) << what;
        EXPECT_NE(what.find("Try again"), std::string::npos) << what;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
    ::kill(holder, SIGKILL);
    test::waitChild(holder);
    EXPECT_EQ(open()->count(), 1u);
}

TEST_F(FileBookTest, theBookNamesItsFolderAndAMissingTableSaysSo) {
    auto book = open();
    EXPECT_NE(book->where().find(dir.path().string()), std::string::npos);
    EXPECT_EQ(book->codePage(), data::CodePage::Windows1252);
    EXPECT_EQ(book->fields().size(), savedSetupFields().size());

    test::TempDir elsewhere;
    try {
        openCustomerBook(elsewhere.path());
        FAIL() << "a folder without the table opened";
    } catch (const EBookError& e) {
        EXPECT_NE(std::string(e.what()).find("Saveddb"), std::string::npos) << e.what();
    }
}

// The three customer files, as bytes.
std::string bookBytes(const fs::path& folder) {
    return test::readFile(folder / "Saveddb.dbf") + "|" + test::readFile(folder / "Saveddb.fpt") + "|" +
           test::readFile(folder / "Saved.idx");
}

// A replacement killed at any of its writes, syncs, renames and removals leaves the old book or
// the new one, byte for byte, once the book is opened again: never a new table beside the old
// memo file, whose blocks would give one customer another's comments.
TEST(FileBookReplace, killedAtAnyStep_leavesTheOldBookOrTheNewByteForByte) {
    test::TempDir dir;
    const fs::path old = dir / "old";
    fs::create_directory(old);
    FileBook::create(old, savedSetupFields());
    {
        FileBook book(old);
        book.append({{"NAME", "Adams"}, {"COMMENTS", "short"}});
        book.append({{"NAME", "Baker"}, {"COMMENTS", std::string(300, 'b')}});
    }
    std::vector<BookRecord> incoming;
    for (const char* n : {"Cole", "Dunn", "Ames"}) {
        incoming.push_back({{"NAME", n}, {"COMMENTS", std::string(200, n[0]) + " of " + n}});
    }
    const std::string oldBytes = bookBytes(old);

    const fs::path reference = dir / "reference";
    fs::copy(old, reference, fs::copy_options::recursive);
    int steps = 0;
    FileBookOptions counting;
    counting.replace = [&steps](ReplaceIo) { ++steps; };
    FileBook(reference, counting).appendAll(incoming, true);
    const std::string newBytes = bookBytes(reference);
    ASSERT_GE(steps, 10);

    int oldSeen = 0;
    int newSeen = 0;
    for (int k = 1; k <= steps; ++k) {
        const fs::path folder = dir / ("run" + std::to_string(k));
        fs::copy(old, folder, fs::copy_options::recursive);
        const pid_t child = test::runChild([&] {
            FileBookOptions killing;
            killing.replace = [k, seen = 0](ReplaceIo) mutable {
                if (++seen == k) {
                    ::raise(SIGKILL);
                }
            };
            FileBook(folder, killing).appendAll(incoming, true);
        });
        const int status = test::waitChild(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "step " << k << " was not reached";
        FileBook reopened(folder); // completes what the killed process committed
        const std::string bytes = bookBytes(folder);
        EXPECT_TRUE(bytes == oldBytes || bytes == newBytes) << "killed at step " << k << " of " << steps;
        oldSeen += bytes == oldBytes ? 1 : 0;
        newSeen += bytes == newBytes ? 1 : 0;
        EXPECT_FALSE(fs::exists(folder / ".customers-replacing")) << k;
    }
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

// A note in a shared folder that no replacement of ours wrote (a pipe, more than a note holds, one
// naming files outside the folder) opens nothing and moves nothing: the message names it, and
// the book opens again once it is gone.
TEST(FileBookReplace, aNoteThatCannotBeFollowed_isRefusedWithoutWaitingOrMoving) {
    test::TempDir dir;
    const fs::path folder = dir / "book";
    fs::create_directory(folder);
    FileBook::create(folder, savedSetupFields());
    FileBook(folder).append({{"NAME", "Adams"}});
    const std::string bytes = bookBytes(folder);
    std::ofstream(dir / "outside") << "not the book's";
    fs::create_directory(folder / ".customers-new-1");
    std::ofstream(folder / ".customers-new-1" / "Saveddb.dbf") << "staged";
    const fs::path note = folder / ".customers-replacing";
    const std::string heading = "arrowsel customer files replacement 1\n";
    const std::function<void()> notes[] = {
        [&] { ASSERT_EQ(::mkfifo(note.c_str(), 0600), 0); },
        [&] { std::ofstream(note) << heading << std::string(1 << 20, 'x') << "\nSaveddb.dbf\n"; },
        [&] { std::ofstream(note) << heading << ".customers-new-1/../../outside\nSaveddb.dbf\n"; },
        [&] { std::ofstream(note) << heading << ".customers-new-1/Saveddb.dbf\n../outside\n"; }};
    for (const auto& leave : notes) {
        leave();
        try {
            FileBook book(folder);
            ADD_FAILURE() << "the book opened past the note";
        } catch (const EBookError& e) {
            EXPECT_NE(std::string(e.what()).find(note.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(bookBytes(folder), bytes);
        EXPECT_EQ(test::readFile(dir / "outside"), "not the book's");
        EXPECT_EQ(test::readFile(folder / ".customers-new-1" / "Saveddb.dbf"), "staged");
        fs::remove(note);
    }
    EXPECT_EQ(FileBook(folder).count(), 1u);
}

// A Saved.idx this user may not write beside a table that can be written: the book opens and
// reads, says it is read-only because of that file, and a save says so again instead of failing
// without a reason.
TEST_F(FileBookTest, anIndexThatCannotBeWritten_opensTheBookReadOnlyAndSaysWhy) {
    open()->append(person("Adams"));
    fs::permissions(dir / kSavedIndex, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const int status = test::runUnprivileged(dir.path(), [this] {
        auto book = open();
        std::string told;
        for (const std::string& n : book->takeNotices()) {
            told += n;
        }
        EXPECT_NE(told.find("opened read-only"), std::string::npos) << told;
        EXPECT_NE(told.find((dir / kSavedIndex).string()), std::string::npos) << told;
        EXPECT_TRUE(book->seek("Ada"));
        EXPECT_EQ(book->count(), 1u);
        try {
            book->append(person("Baker"));
            ADD_FAILURE() << "a read-only book took a record";
        } catch (const EBookError& e) {
            EXPECT_NE(std::string(e.what()).find(kSavedIndex), std::string::npos) << e.what();
        }
    });
    EXPECT_EQ(status, 0);
}

class BookSettingsTest : public ::testing::Test {
protected:
    fs::path write(const std::string& text) {
        std::ofstream(dir / kSettingsFile, std::ios::binary) << text;
        return dir / kSettingsFile;
    }
    std::string refusal(const std::string& text) {
        try {
            configuredBookAddress(write(text));
        } catch (const EBookError& e) {
            return e.what();
        }
        return {};
    }
    test::TempDir dir;
};

TEST_F(BookSettingsTest, theCustomersLineNamesTheBookAndNoLineMeansTheFiles) {
    EXPECT_EQ(configuredBookAddress(dir / kSettingsFile), std::nullopt);
    EXPECT_EQ(configuredBookAddress(write("; shop settings\n[printing]\nbook=whatever\n")), std::nullopt);
    EXPECT_EQ(configuredBookAddress(write("\xEF\xBB\xBF[Customers]\r\n  book = postgresql://counter@db:5432/shop?"
                                          "sslmode=require  \r\n# end\r\n")),
              "postgresql://counter@db:5432/shop?sslmode=require");

    // No line: the folder's own files, the settings file notwithstanding.
    FileBook::create(dir.path(), savedSetupFields());
    write("[customers]\n");
    EXPECT_NE(dynamic_cast<FileBook*>(openCustomerBook(dir.path()).get()), nullptr);
}

TEST_F(BookSettingsTest, aMalformedLineIsNamedNotPassedOver) {
    const std::string file = (dir / kSettingsFile).string();
    std::string m = refusal("[customers]\nbook postgresql://db/shop\n");
    EXPECT_NE(m.find(file + ", line 2"), std::string::npos) << m;
    m = refusal("[customers\n");
    EXPECT_NE(m.find("line 1"), std::string::npos) << m;
    m = refusal("[customers]\nbok=postgresql://db/shop\n");
    EXPECT_NE(m.find("\"bok\""), std::string::npos) << m;
    m = refusal("[customers]\nbook=/srv/shared/customers\n");
    EXPECT_NE(m.find("postgresql://"), std::string::npos) << m;
    m = refusal("[customers]\nbook=\n");
    EXPECT_NE(m.find("line 2"), std::string::npos) << m;
    m = refusal("[customers]\nbook=postgresql://a/b\nbook=postgresql://c/d\n");
    EXPECT_NE(m.find("line 3"), std::string::npos) << m;
    // A malformed settings file stops the opening rather than falling back to the files.
    FileBook::create(dir.path(), savedSetupFields());
    write("[customers]\nbook:postgresql://db/shop\n");
    EXPECT_THROW(openCustomerBook(dir.path()), EBookError);
}

// The data folder may be shared: what stands under the settings file's name is read at once and
// within bounds, or named.
TEST_F(BookSettingsTest, aPipeAFolderOrAHugeFileInItsPlace_isNamedNotWaitedOn) {
    const fs::path file = dir / kSettingsFile;
    const std::function<void()> places[] = {
        [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, [&] { fs::create_directory(file); },
        [&] { std::ofstream(file) << "[customers]\n"
                                  << std::string(1 << 20, ';') << "\n"; }};
    for (const auto& place : places) {
        place();
        try {
            configuredBookAddress(file);
            ADD_FAILURE() << "read past what is there";
        } catch (const EBookError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
        fs::remove_all(file);
    }
}

// The settings file lies in a folder others may write to: a pipe of its name is refused, not
// waited on, and a huge file (here 4 GiB of one line) is refused, not read; each names the file.
TEST_F(BookSettingsTest, aPipeOrAHugeFileAsTheSettingsFile_isRefusedWithoutWaitingOrReading) {
    const fs::path file = dir / kSettingsFile;
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    for (int kind = 0; kind < 2; ++kind) {
        try {
            configuredBookAddress(file);
            ADD_FAILURE() << "read a settings file that is " << (kind == 0 ? "a pipe" : "4 GiB");
        } catch (const EBookError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
        fs::remove(file);
        write("[customers]");
        fs::resize_file(file, std::uint64_t{4} << 30);
    }
}

TEST_F(BookSettingsTest, aPasswordInTheAddressIsRefusedWithWhereItBelongs) {
    // Each as libpq reads it: a '?' inside the user part, a %-encoded key, a keyword line, a
    // connection string as the database name, and an address libpq cannot read at all.
    const char* const holding[] = {"postgresql://counter:secret@db/shop",
                                   "postgresql://role:secret?x@host/db",
                                   "postgresql://counter@db/shop?sslmode=require&Password=secret",
                                   "postgresql://counter@db/shop?%70assword=secret",
                                   "postgresql://counter@db/shop?password=",
                                   "postgresql://counter@db?dbname=host%3Ddb%20password%3Dsecret",
                                   "postgresql://db/host=db%20password=secret",
                                   "postgresql://counter:secret%zz@db/shop"};
    for (const char* address : holding) {
        const std::string m = refusal(std::string("[customers]\nbook=") + address + "\n");
        EXPECT_NE(m.find("line 2"), std::string::npos) << address << ": " << m;
        EXPECT_NE(m.find(".pgpass"), std::string::npos) << address << ": " << m;
        EXPECT_EQ(m.find("secret"), std::string::npos) << "the message repeats the password: " << m;
        EXPECT_EQ(maskedAddress(address).find("secret"), std::string::npos) << maskedAddress(address);
        // The same address given on the command line opens nothing either.
        try {
            openCustomerBookAt(address);
            ADD_FAILURE() << address << " was opened";
        } catch (const EBookError& e) {
            EXPECT_NE(std::string(e.what()).find(".pgpass"), std::string::npos) << address << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
        }
    }
    // A keyword line is no postgresql:// address; the refusal quotes it with its password masked.
    const std::string m = refusal("[customers]\nbook=host=db dbname=shop password='my secret'\n");
    EXPECT_NE(m.find("host=db dbname=shop password=****"), std::string::npos) << m;
    EXPECT_EQ(m.find("secret"), std::string::npos) << m;
    // A database name in quotes or with escapes is read unquoted, as libpq reads it, and a
    // password inside it is hidden with it.
    for (const char* line : {"host=db dbname='my shop# password=secret \\' b'", "dbname=password=\\secret"}) {
        EXPECT_EQ(maskedAddress(line).find("secret"), std::string::npos) << maskedAddress(line);
    }
    // libpq stops at a NUL byte: the part it reads is masked as it reads it, the rest hidden, and
    // such an address is named as one it cannot read rather than quietly cut short.
    using namespace std::string_literals;
    const std::string cut = "postgres://db?dbname=host%3Ddb%20password%3Dsecret \0%3zz tail=secret2"s;
    EXPECT_EQ(maskedAddress(cut).find("secret"), std::string::npos) << maskedAddress(cut);
    EXPECT_EQ(maskedAddress("host=db\0password=secret"s), "host=db****");
    EXPECT_TRUE(addressProblem("postgresql://db/shop\0x"s).has_value());

    // An empty password is none (libpq then reads the password file); nor is a colon elsewhere.
    for (const char* address : {"postgresql://counter@db/shop?passfile=/home/c/.pgpass",
                                "postgresql://db/shop?application_name=a:b@c", "postgres://counter:@db:5432/shop"}) {
        EXPECT_NO_THROW(refusePassword(address, "test")) << address;
    }
    // An address libpq cannot read is named on its line rather than tried.
    EXPECT_NE(refusal("[customers]\nbook=postgresql://counter@[::1/shop\n").find("line 2"), std::string::npos);
}

} // namespace
} // namespace arrowsel::records
