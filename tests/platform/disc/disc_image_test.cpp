/*
 * Builds small ISO 9660 images in memory, writes them to a temporary folder and checks what the
 * disc reader makes of them. Most tests start from the same small disc, change one thing and then
 * open the result, so a refusal can be traced to that change. Table rows hold the change and the
 * expected outcome, while one loop does the building, opening and checking. Images that open are
 * then examined through their sorted index, through path lookups that yield a sector and a size,
 * and through raw byte reads. Each test owns its folder and keeps it alive for as long as it uses
 * the files inside.
 */
#include "platform/disc/disc_image.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/disc_test_support.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

using iso::RecordFault;

// A small disc in the shape of the game's: the boot file, nested data folders, a file of
// several sectors, one of exactly one sector and an empty one.
iso::Image small_disc() {
    // The image is returned by value, so a test can alter its copy without affecting another. 5000
    // bytes need three sectors (2 x 2048 + 904), 2048 fill one exactly, and the empty file checks
    // that a size of zero is still a valid entry.
    iso::Image image;
    image.files = {
        {"QTRX_418.06;1", text_bytes("boot")},
        {"DATA/FONT.GF;1", pattern_bytes(5000, 1)},
        {"DATA/SE/SE0.VAG;1", pattern_bytes(2048, 2)},
        {"DATA/EMPTY.BIN;1", {}},
    };
    return image;
}

// Prefixes the leaf with that many folders, each inside the one before: depth 2 and leaf "X" give
// "D1/D2/X". The leaf may itself be a directory name, which adds one more level.
std::string nested_path(int depth, const std::string& leaf) {
    std::string path;
    for (int i = 1; i <= depth; ++i) path += "D" + std::to_string(i) + "/";
    return path + leaf;
}

// One row of the open table: the change is applied to a fresh small disc, and opens tells whether
// the reader must then accept the image.
struct OpenCase {
    const char* name;
    std::function<void(iso::Image&)> change;
    bool opens;
};

// An image has one fault path and one fault kind, so a second call replaces the first instead of
// adding to it. The path is spelled as in the image, with the version for files and without it for
// directories; an empty path selects the root record.
void with_fault(iso::Image& image, const char* path, RecordFault fault) {
    image.fault_path = path;
    image.record_fault = fault;
}

// The table is built on the first call and shared afterwards. Its limits come in pairs, one row on
// each side. With descriptors starting at sector 16, 239 earlier ones put the primary in sector
// 255, which is accepted, and 240 put it in sector 256, which is not. A path of 200 + 1 + 54 = 255
// characters opens and one of 256 does not, but a directory path is already refused at 255. The
// NUL row passes an explicit length of 5, because the literal would otherwise end at the NUL.
const std::vector<OpenCase>& open_cases() {
    static const std::vector<OpenCase> cases = {
        {"well-formed", [](iso::Image&) {}, true},
        // Volume descriptors.
        {"supplementary before primary",
         [](iso::Image& i) { i.descriptors_before_primary = {{2}}; }, true},
        {"boot record before primary",
         [](iso::Image& i) { i.descriptors_before_primary = {{0}}; }, true},
        {"boot, partition, supplementary before primary",
         [](iso::Image& i) { i.descriptors_before_primary = {{0}, {3}, {2}}; }, true},
        {"terminator before primary",
         [](iso::Image& i) { i.descriptors_before_primary = {{255}}; }, false},
        {"earlier descriptor without CD001",
         [](iso::Image& i) { i.descriptors_before_primary = {{2, "CD002"}}; }, false},
        {"earlier descriptor of version 2",
         [](iso::Image& i) { i.descriptors_before_primary = {{2, "CD001", 2}}; }, false},
        {"primary without CD001", [](iso::Image& i) { i.primary_standard_id = "BEA01"; }, false},
        {"primary of version 2", [](iso::Image& i) { i.primary_version = 2; }, false},
        {"primary in the last scanned sector",
         [](iso::Image& i) { i.descriptors_before_primary.assign(239, {2}); }, true},
        {"primary past the scanned sectors",
         [](iso::Image& i) { i.descriptors_before_primary.assign(240, {2}); }, false},
        {"block size 4096", [](iso::Image& i) { i.block_size_le = i.block_size_be = 4096; }, false},
        {"block size 512", [](iso::Image& i) { i.block_size_le = i.block_size_be = 512; }, false},
        {"block size halves differ (BE)", [](iso::Image& i) { i.block_size_be = 2049; }, false},
        {"block size halves differ (LE)", [](iso::Image& i) { i.block_size_le = 0; }, false},
        {"root record length 33", [](iso::Image& i) { i.root_record_length = 33; }, false},
        // The root record of the primary descriptor.
        {"root of length 0", [](iso::Image& i) { with_fault(i, "", RecordFault::zero_length); }, false},
        {"root with extended attributes",
         [](iso::Image& i) { with_fault(i, "", RecordFault::extended_attribute); }, false},
        {"root location halves differ",
         [](iso::Image& i) { with_fault(i, "", RecordFault::location_halves_differ); }, false},
        {"root past the image end",
         [](iso::Image& i) { with_fault(i, "", RecordFault::location_past_end); }, false},
        // File records: any refused record fails the whole open.
        {"file multi-extent",
         [](iso::Image& i) { with_fault(i, "DATA/FONT.GF;1", RecordFault::multi_extent); }, false},
        {"file unit size",
         [](iso::Image& i) { with_fault(i, "DATA/FONT.GF;1", RecordFault::file_unit_size); }, false},
        {"file interleave gap",
         [](iso::Image& i) { with_fault(i, "DATA/FONT.GF;1", RecordFault::interleave_gap); }, false},
        {"file extended attributes",
         [](iso::Image& i) { with_fault(i, "DATA/FONT.GF;1", RecordFault::extended_attribute); },
         false},
        {"file location halves differ",
         [](iso::Image& i) { with_fault(i, "DATA/FONT.GF;1", RecordFault::location_halves_differ); },
         false},
        {"file length halves differ",
         [](iso::Image& i) { with_fault(i, "DATA/FONT.GF;1", RecordFault::length_halves_differ); },
         false},
        {"file starting past the image end",
         [](iso::Image& i) { with_fault(i, "DATA/EMPTY.BIN;1", RecordFault::location_past_end); },
         false},
        {"file running one byte past the image end",
         [](iso::Image& i) { with_fault(i, "DATA/FONT.GF;1", RecordFault::length_past_end); }, false},
        {"file of length 0", [](iso::Image& i) { with_fault(i, "DATA/FONT.GF;1", RecordFault::zero_length); },
         true},
        {"record shorter than 34 bytes",
         [](iso::Image& i) { with_fault(i, "DATA/FONT.GF;1", RecordFault::record_too_short); }, false},
        {"record with an empty identifier",
         [](iso::Image& i) { with_fault(i, "DATA/FONT.GF;1", RecordFault::empty_identifier); }, false},
        {"identifier longer than its record",
         [](iso::Image& i) { with_fault(i, "DATA/FONT.GF;1", RecordFault::identifier_overrun); }, false},
        // Directory records.
        {"directory of length 0", [](iso::Image& i) { with_fault(i, "DATA", RecordFault::zero_length); },
         false},
        {"directory multi-extent",
         [](iso::Image& i) { with_fault(i, "DATA/SE", RecordFault::multi_extent); }, false},
        {"directory with extended attributes",
         [](iso::Image& i) { with_fault(i, "DATA/SE", RecordFault::extended_attribute); }, false},
        {"directory length halves differ",
         [](iso::Image& i) { with_fault(i, "DATA/SE", RecordFault::length_halves_differ); }, false},
        {"directory past the image end",
         [](iso::Image& i) { with_fault(i, "DATA/SE", RecordFault::location_past_end); }, false},
        {"empty directory beside files",
         [](iso::Image& i) { i.empty_directories = {"MOVIE", "DATA/EMPTYDIR"}; }, true},
        // Depth: the root is 0, directories may nest 15 deep.
        {"file 15 directories deep",
         [](iso::Image& i) { i.files.push_back({nested_path(15, "DEEP.BIN;1"), text_bytes("deep")}); },
         true},
        {"file 16 directories deep",
         [](iso::Image& i) { i.files.push_back({nested_path(16, "DEEP.BIN;1"), text_bytes("deep")}); },
         false},
        {"empty directory 16 deep",
         [](iso::Image& i) { i.empty_directories = {nested_path(15, "D16")}; }, false},
        // Names that normalise to nothing or hold a separator.
        {"identifier of only a version", [](iso::Image& i) { i.files.push_back({";1", {}}); }, false},
        {"identifier of only dots", [](iso::Image& i) { i.files.push_back({"...;1", {}}); }, false},
        {"identifier with a backslash", [](iso::Image& i) { i.files.push_back({"A\\B;1", {}}); }, false},
        {"identifier with a NUL", [](iso::Image& i) { i.files.push_back({std::string("A\0B;1", 5), {}}); },
         false},
        {"non-ASCII identifier", [](iso::Image& i) { i.files.push_back({"\xE9T\xE9.BIN;1", {}}); }, true},
        // Path length: at most 255 characters once normalised.
        {"path of 255 characters",
         [](iso::Image& i) { i.files.push_back({std::string(200, 'A') + "/" + std::string(54, 'B') + ";1", {}}); },
         true},
        {"path of 255 characters after its trailing dot",
         [](iso::Image& i) { i.files.push_back({std::string(200, 'A') + "/" + std::string(54, 'B') + ".;1", {}}); },
         true},
        {"path of 256 characters",
         [](iso::Image& i) { i.files.push_back({std::string(200, 'A') + "/" + std::string(55, 'B') + ";1", {}}); },
         false},
        {"directory path of 255 characters",
         [](iso::Image& i) { i.empty_directories = {std::string(200, 'A') + "/" + std::string(54, 'C')}; },
         false},
        // An image must index at least one file.
        {"no files at all", [](iso::Image& i) { i.files.clear(); }, false},
        {"only empty directories",
         [](iso::Image& i) {
             // The small disc's own files must go first, since one remaining file would be enough
             // for the image to open. What is left has directories to walk but nothing to index.
             i.files.clear();
             i.empty_directories = {"DATA", "DATA/SE"};
         },
         false},
    };
    return cases;
}

TEST(DiscImageOpen, AcceptsOnlyWellFormedImages) {
    TempFolder temp;
    for (const auto& c : open_cases()) {
        SCOPED_TRACE(c.name);
        iso::Image image = small_disc();
        c.change(image);
        DiscImagePtr disc = open_image(image, temp.file("case.iso"));
        EXPECT_EQ(disc != nullptr, c.opens);
    }
}

// Covers input that ends too early and paths that lead to no image at all. Each of these must give
// a null result.
TEST(DiscImageOpen, FailsOnTruncatedOrMissingFiles) {
    TempFolder temp;
    const std::vector<std::uint8_t> whole = iso::build_image(small_disc());
    // The uncut image has to open first; otherwise the refusals below could have some other cause
    // than the cut.
    ASSERT_NE(open_image_bytes(whole, temp.file("whole.iso")), nullptr);

    // Cut inside the primary descriptor, and one byte short of the last file's end.
    for (std::size_t size : {std::size_t{0x8000 + 2047}, std::size_t{0x8000}, whole.size() - 1}) {
        SCOPED_TRACE(size);
        // Keeps the first size bytes. 0x8000 is the start of sector 16, so that cut leaves nothing
        // of the primary descriptor, while 0x8000 + 2047 leaves all but its last byte.
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
        EXPECT_EQ(open_image_bytes(cut, temp.file("cut.iso")), nullptr);
    }
    EXPECT_EQ(disc_image_open(temp.file("missing.iso").c_str()), nullptr);
    EXPECT_EQ(disc_image_open(temp.path().string().c_str()), nullptr);  // a folder
    EXPECT_EQ(disc_image_open(nullptr), nullptr);
    // There is no result to check here: closing null must simply return, so callers can close
    // whatever the open gave them.
    disc_image_close(nullptr);
}

// An empty file must be found and read as an empty result, which is different from a lookup that
// fails.
TEST(DiscImageOpen, IndexesAZeroLengthFile) {
    TempFolder temp;
    DiscImagePtr disc = open_image(small_disc(), temp.file("disc.iso"));
    ASSERT_NE(disc, nullptr);
    // Starts at non-zero values so that the size of 0 checked below must have been written by the
    // lookup.
    DiscExtent extent{1, 1};
    ASSERT_TRUE(disc_image_find(disc.get(), "DATA/EMPTY.BIN", &extent));
    EXPECT_EQ(extent.size, 0u);
    EXPECT_EQ(read_disc_file(disc.get(), "DATA/EMPTY.BIN"), std::vector<std::uint8_t>{});
}

// The walk reads at most 16 MiB of directory data in all; a directory of 16 MiB less the
// root's one sector fits exactly, one byte more does not. The long directory is zero padding
// past its records, which the walk would otherwise accept.
TEST(DiscImageOpen, LimitsTheDirectoryDataOfTheWholeWalk) {
    // Opens the same image twice, with the BIG directory's recorded length one byte apart, to pin
    // the limit exactly.
    TempFolder temp;
    for (std::uint32_t extra : {0u, 1u}) {
        SCOPED_TRACE(extra);
        iso::Image image;
        image.files = {{"QTRX_418.06;1", text_bytes("boot")}, {"BIG/INSIDE.BIN;1", text_bytes("in")}};
        image.fault_path = "BIG";
        image.record_fault = RecordFault::long_directory;
        // With extra 0 the directory claims 16,777,216 - 2,048 = 16,775,168 bytes, and the root's
        // sector brings the total to exactly 16 MiB. With extra 1 the total is one byte over and
        // the open must fail.
        image.fault_length = disc_directory_budget - disc_sector_size + extra;
        DiscImagePtr disc = open_image(image, temp.file("big.iso"));
        EXPECT_EQ(disc != nullptr, extra == 0);
        // Only the accepted image gets here. Reading the inner file shows that the records at the
        // start of the long directory were indexed, not just tolerated.
        if (disc) {
            EXPECT_EQ(read_disc_file(disc.get(), "BIG/INSIDE.BIN"), text_bytes("in"));
        }
    }
}

// Spreads the files over folders of 1024, so 16384 files fill D00 to D15. For example, 5000 / 1024
// is 4 in integer division, which gives "D04/F05000.BIN;1". The number is part of the file name,
// so no two paths are equal. The longest result for a 32-bit number has 26 characters and fits the
// buffer.
std::string numbered_file(std::uint32_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "D%02u/F%05u.BIN;1", i / 1024, i);
    return name;
}

// Fills the index to its limit, checks it, then adds one file and expects the open to fail. The
// entries checked by content include the first and the last, where an index that lost an end would
// show it.
TEST(DiscImageOpen, IndexesAtMost16384Files) {
    TempFolder temp;
    iso::Image image;
    // The files are left empty so that an image with this many entries stays small.
    for (std::uint32_t i = 0; i < disc_max_files; ++i) image.files.push_back({numbered_file(i), {}});
    // A few files carry content so that lookups can be told apart.
    for (std::uint32_t i : {0u, 1u, 5000u, disc_max_files - 1}) image.files[i].data = pattern_bytes(100, i);

    DiscImagePtr disc = open_image(image, temp.file("full.iso"));
    ASSERT_NE(disc, nullptr);
    // A full count shows that nothing was dropped without notice on the way to the limit.
    EXPECT_EQ(disc->count, disc_max_files);
    for (std::uint32_t i : {0u, 1u, 5000u, disc_max_files - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read_disc_file(disc.get(), image.files[i].path.c_str()), pattern_bytes(100, i));
    }
    // Closes the full disc before the second image is built, as its index is no longer needed.
    disc.reset();

    // The added file is in the root and has a name of its own, so the only thing that changes is
    // the count, from 16384 to 16385.
    image.files.push_back({"ONEMORE.BIN;1", {}});
    EXPECT_EQ(open_image(image, temp.file("over.iso")), nullptr);
}

// Checks the order of the whole index, then the exact first entries, where the neighbouring
// separator characters decide the order.
TEST(DiscImageOpen, SortsTheIndexInByteOrder) {
    TempFolder temp;
    iso::Image image = small_disc();
    // Directory order pads names with spaces; byte order puts '-' < '.' < '/' < '0'.
    for (const char* path : {"A/X.BIN;1", "A.BIN;1", "A-B.BIN;1", "A0.BIN;1", "a.c;1", "B/A;1"})
        image.files.push_back({path, text_bytes(path)});
    DiscImagePtr disc = open_image(image, temp.file("order.iso"));
    ASSERT_NE(disc, nullptr);
    // This has to stop the test on a mismatch, because the code below uses fixed entry numbers.
    ASSERT_EQ(disc->count, image.files.size());
    // Compares each entry with the one before it. The comparison is strict, so two equal paths
    // would fail as well; this disc has none, even after normalising.
    for (std::uint32_t i = 1; i < disc->count; ++i)
        EXPECT_LT(std::strcmp(disc->entries[i - 1].path, disc->entries[i].path), 0) << disc->entries[i].path;
    EXPECT_STREQ(disc->entries[0].path, "A-B.BIN");
    EXPECT_STREQ(disc->entries[1].path, "A.BIN");
    // Written as "a.c;1": the index holds the upper-case form without its version, and the sort
    // works on that form. In lower case it would come after all the upper-case names.
    EXPECT_STREQ(disc->entries[2].path, "A.C");
    EXPECT_STREQ(disc->entries[3].path, "A/X.BIN");
    EXPECT_STREQ(disc->entries[4].path, "A0.BIN");
}

// The lookup disc: the small disc plus names that collide once normalised, a trailing-dot
// identifier, and a folder literally named "CDROM0:".
struct LookupDisc {
    // Keeps the paths as written, with version and original case, so expected contents can be told
    // apart even where the normalised names collide.
    iso::Image image;
    // Under DUP, the names A, E and G collide by version, B and F by case, and D by a trailing
    // dot, while C and H have no rival and must still be found. Nearly every file has its own
    // content, so a lookup that lands on the wrong twin would show in the bytes. The last path has
    // 200 + 1 + 54 = 255 characters before its version.
    LookupDisc() {
        image = small_disc();
        image.files.insert(image.files.end(), {
            {"DATA/DOT.;1", text_bytes("dot")},
            {"DUP/A.BIN;1", text_bytes("a1")},
            {"DUP/A.BIN;2", text_bytes("a2")},
            {"DUP/b.bin;1", text_bytes("b lower")},
            {"DUP/B.BIN;1", text_bytes("b upper")},
            {"DUP/C.BIN;1", text_bytes("c")},
            {"DUP/D.BIN;1", text_bytes("d1")},
            {"DUP/D.BIN.;1", text_bytes("d dot")},
            {"DUP/E.BIN;3", text_bytes("e3")},
            {"DUP/E.BIN;1", text_bytes("e1")},
            {"DUP/F.BIN;1", text_bytes("f")},
            {"DUP/f.bin;1", text_bytes("f lower")},
            {"DUP/G.BIN;1", text_bytes("g")},
            {"DUP/G.BIN;2", text_bytes("g2")},
            {"DUP/H.BIN;1", text_bytes("h")},
            {"CDROM0:/FONT.GF;1", text_bytes("in a folder named CDROM0:")},
            {std::string(200, 'L') + "/" + std::string(54, 'M') + ";1", text_bytes("long")},
        });
    }
    // Finds a file by its exact written path, without any normalising, so "DUP/A.BIN;1" and
    // "DUP/A.BIN;2" are different here although the reader treats them as one name.
    std::vector<std::uint8_t> data(const std::string& path) const {
        for (const auto& f : image.files)
            if (f.path == path) return f.data;
        // Marks the test as failed but does not stop it; the empty result only lets the caller go
        // on. It points to a mistyped path in the case table, not to the reader.
        ADD_FAILURE() << "no file " << path;
        return {};
    }
};

struct LookupCase {
    // Passed to the lookup exactly as it stands. It is a string and not a literal because the long
    // paths are put together at run time.
    std::string path;
    const char* file;  // the file it names as written ("long": the 255-character path), or
                       // nullptr when the lookup fails
};

// Looks up many spellings against one open disc. A spelling that leads to a single file must
// return that file's bytes, and one that is ambiguous, malformed or unknown must fail.
TEST(DiscImageFind, NormalisesPathsLikeTheIndex) {
    TempFolder temp;
    const LookupDisc lookup;
    DiscImagePtr disc = open_image(lookup.image, temp.file("lookup.iso"));
    ASSERT_NE(disc, nullptr);
    // Both duplicate pairs are indexed.
    EXPECT_EQ(disc->count, lookup.image.files.size());

    // Same lengths and letters as the long path in the lookup disc; the two have to be changed
    // together.
    const std::string long_dir(200, 'L'), long_name(54, 'M');
    // An ambiguous name fails even when the version is given, as with "DUP/A.BIN;1", since the
    // version is cut off before comparing. "cdrom0:FONT.GF" fails because it means FONT.GF in the
    // root, whereas "CDROM0:\\FONT.GF" keeps its first part as a folder name and is found. The
    // length limit applies to the normalised path: the prefix with its separator (8), the path
    // (255) and ".;1" (3) make 266 characters that still resolve.
    const LookupCase cases[] = {
        {"\\DATA\\FONT.GF;1", "DATA/FONT.GF;1"},
        {"cdrom0:\\DATA\\FONT.GF;1", "DATA/FONT.GF;1"},
        {"cdrom0:/DATA/FONT.GF;1", "DATA/FONT.GF;1"},
        {"cdrom0:DATA\\FONT.GF;1", "DATA/FONT.GF;1"},  // prefix without a separator
        {"DATA/FONT.GF", "DATA/FONT.GF;1"},
        {"/DATA/FONT.GF", "DATA/FONT.GF;1"},
        {"data/font.gf", "DATA/FONT.GF;1"},
        {"cdrom0:\\data/Font.Gf;1", "DATA/FONT.GF;1"},
        {"DATA\\FONT.GF.", "DATA/FONT.GF;1"},         // trailing dot
        {"DATA/FONT.GF;2", "DATA/FONT.GF;1"},         // any version is cut off
        {"DATA/SE/SE0.VAG", "DATA/SE/SE0.VAG;1"},
        {"QTRX_418.06", "QTRX_418.06;1"},
        {"cdrom0:\\QTRX_418.06;1", "QTRX_418.06;1"},
        {"DATA/DOT", "DATA/DOT.;1"},
        {"data/dot.;1", "DATA/DOT.;1"},
        {"DUP/C.BIN", "DUP/C.BIN;1"},                 // found beside ambiguous names
        {"DUP/H.BIN", "DUP/H.BIN;1"},
        {"DUP/D.BIN", nullptr},                       // a trailing dot collides too
        {"DUP/E.BIN", nullptr},
        {"DUP/F.BIN", nullptr},
        {"DUP/G.BIN;2", nullptr},
        {"DUP/A.BIN;1", nullptr},                     // two versions of one file
        {"DUP/A.BIN", nullptr},
        {"DUP/B.BIN", nullptr},                       // names differing only in case
        {"dup/b.bin;1", nullptr},
        {"CDROM0:\\FONT.GF", "CDROM0:/FONT.GF;1"},    // upper case is not the prefix
        {"CDROM0:\\DATA\\FONT.GF;1", nullptr},
        {"cdrom0:FONT.GF", nullptr},
        {"cdrom0:cdrom0:\\DATA\\FONT.GF", nullptr},   // the prefix is skipped once
        {"Cdrom0:\\DATA\\FONT.GF", nullptr},
        {"//DATA/FONT.GF", nullptr},                  // only one leading separator is skipped
        {"DATA//FONT.GF", nullptr},
        {"DATA\\/FONT.GF", nullptr},
        {"DATA/FONT.GF/", nullptr},
        {"DATA/FONT.GF\\", nullptr},
        {"DATA/./FONT.GF", nullptr},
        {"DATA", nullptr},                            // directories are not indexed
        {"DATA/SE0.VAG", nullptr},
        {"", nullptr},
        {"/", nullptr},
        {"cdrom0:", nullptr},
        {"cdrom0:\\", nullptr},
        {long_dir + "/" + long_name, "long"},             // 255 characters
        {"cdrom0:\\" + long_dir + "\\" + long_name + ".;1", "long"},
        {"cdrom0:\\" + long_dir + "\\" + long_name + ";1", "long"},
        {long_dir + "/" + long_name + "./", nullptr},
        {long_dir + "/" + long_name + "M", nullptr},
        {long_dir + "/" + long_name + "/X", nullptr},
        {std::string(1000, 'Z'), nullptr},
        {std::string(300, '/'), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Recognisable values that let the failure branch see whether the lookup wrote to its
        // output.
        DiscExtent extent{0xAAAA, 0xBBBB};
        const bool found = disc_image_find(disc.get(), c.path.c_str(), &extent);
        // Stops at the first wrong outcome, because the code below relies on the two agreeing: a
        // found path with a null file would be turned into a string.
        ASSERT_EQ(found, c.file != nullptr);
        if (!found) {
            EXPECT_EQ(extent.sector, 0xAAAAu);  // a failed lookup changes nothing
            EXPECT_EQ(extent.size, 0xBBBBu);
            // The expected file is null from here on, so there is no content to compare.
            continue;
        }
        // Replaces the marker "long" with the path as the disc spells it, version included, which
        // is the form the data lookup needs.
        const std::string written = std::string(c.file) == "long"
                                        ? long_dir + "/" + long_name + ";1"
                                        : std::string(c.file);
        EXPECT_EQ(read_disc_file(disc.get(), c.path.c_str()), lookup.data(written));
    }
}

// Reads every file back through its path, then tests raw reads at the edges of the image. A range
// is accepted when its offset is at most the image size and its length is at most what remains
// after that offset.
TEST(DiscImageRead, ReadsWholeRangesInsideTheImage) {
    TempFolder temp;
    const iso::Image image = small_disc();
    DiscImagePtr disc = open_image(image, temp.file("disc.iso"));
    ASSERT_NE(disc, nullptr);
    for (const auto& f : image.files) {
        SCOPED_TRACE(f.path);
        EXPECT_EQ(read_disc_file(disc.get(), f.path.c_str()), f.data);
    }

    const auto size = static_cast<std::uint64_t>(disc->size);
    // The image is made of whole sectors, so its size is also the end of its last sector.
    ASSERT_EQ(size % disc_sector_size, 0u);
    // A fill pattern that makes a write by a refused read visible.
    std::uint8_t buffer[4] = {0x5A, 0x5A, 0x5A, 0x5A};
    // An empty read exactly at the end is allowed, but one byte past the end it is refused even
    // with length 0.
    EXPECT_TRUE(disc_image_read(disc.get(), size, buffer, 0));
    EXPECT_FALSE(disc_image_read(disc.get(), size, buffer, 1));
    EXPECT_FALSE(disc_image_read(disc.get(), size - 1, buffer, 2));
    EXPECT_FALSE(disc_image_read(disc.get(), size + 1, buffer, 0));
    // Offset plus length wraps round to 0 here, so a check that simply added the two would let it
    // through.
    EXPECT_FALSE(disc_image_read(disc.get(), UINT64_MAX, buffer, 1));
    // Nothing wraps in this one, but the length is far beyond both image and buffer, so it must be
    // refused before anything is copied.
    EXPECT_FALSE(disc_image_read(disc.get(), 0, buffer, UINT64_MAX));
    EXPECT_EQ(buffer[0], 0x5A);  // refused reads leave the buffer alone

    // The last byte of the image, then the descriptor's "CD001" at 0x8001 after a failed read.
    EXPECT_TRUE(disc_image_read(disc.get(), size - 1, buffer, 1));
    // Byte 0x8000 holds the descriptor's type and the identifier follows it. The buffer takes four
    // bytes, hence "CD00" in the comparison.
    EXPECT_TRUE(disc_image_read(disc.get(), 0x8001, buffer, 4));
    EXPECT_EQ(std::memcmp(buffer, "CD00", 4), 0);
}

// Every byte of the primary descriptor's tail and of the root directory, set to a few values:
// whatever the open decides, it must stay inside its buffers (the sanitizer build shows it).
TEST(DiscImageOpen, SurvivesCorruptedStructures) {
    // Changes one byte at a time in a file on disk and reopens it after each change. That makes
    // (200 + 2048) x 5 = 11,240 opens, of which the test only requires that they end properly.
    TempFolder temp;
    std::vector<std::uint8_t> bytes = iso::build_image(small_disc());
    const std::size_t pvd = 16 * disc_sector_size;
    // The root record starts at byte 156 of the descriptor and its location at byte 2 of the
    // record, low byte first. Two bytes are enough for an image this small: values 20 and 0, for
    // example, give sector 20 and offset 40,960.
    const std::size_t root =
        (std::size_t{bytes[pvd + 158]} | std::size_t{bytes[pvd + 159]} << 8) * disc_sector_size;
    std::vector<std::size_t> offsets;
    // The first 200 bytes include the whole root record, which occupies bytes 156 to 189.
    for (std::size_t i = pvd; i < pvd + 200; ++i) offsets.push_back(i);
    for (std::size_t i = root; i < root + disc_sector_size; ++i) offsets.push_back(i);

    const std::string path = temp.file("corrupt.iso");
    ASSERT_TRUE(iso::save_file(path, bytes));
    // Opened for update, which keeps the content, so single bytes can be replaced without writing
    // the image again.
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    int opened = 0;
    for (std::size_t offset : offsets) {
        for (std::uint8_t value : {0x00, 0x01, 0x21, 0x80, 0xFF}) {
            // Writing moves the position forward, so it must be set again for each value.
            ASSERT_EQ(std::fseek(file, static_cast<long>(offset), SEEK_SET), 0);
            std::fputc(value, file);
            // The reader opens the file by its path and would not see a byte still waiting in this
            // stream's buffer.
            std::fflush(file);
            if (DiscImagePtr disc{disc_image_open(path.c_str())}) {
                ++opened;
                DiscExtent extent{};
                // The result does not matter, as the damage may have hidden the file. The call is
                // there to run a lookup over an index built from damaged records.
                disc_image_find(disc.get(), "DATA/FONT.GF", &extent);
            }
        }
        // Puts the original byte back before moving on, so that damage does not add up and each
        // open sees a single changed byte.
        ASSERT_EQ(std::fseek(file, static_cast<long>(offset), SEEK_SET), 0);
        std::fputc(bytes[offset], file);
    }
    std::fclose(file);
    // Also guards against a loop that tests nothing, for example if every open failed because of
    // the path. Some writes leave the byte as it was, such as 0x01 over the primary descriptor's
    // type, and those images must open.
    EXPECT_GT(opened, 0);  // padding and dates are free to change
}

// Saves identical bytes under two names, so the name is the only thing that can make one open and
// the other fail.
TEST(DiscImageOpen, TakesItsPathAsStrictUtf8) {
    TempFolder temp;
    const std::vector<std::uint8_t> bytes = iso::build_image(small_disc());
    // The same image under a name that is not UTF-8 (Linux allows any bytes in names) and
    // under a well-formed non-ASCII name.
    const std::string bad = temp.file("disc-\xC0\xAF-\xFF.iso");
    // Mixes ASCII with two-byte and three-byte sequences, so more than one encoded length is
    // covered.
    const std::string good = temp.file("disque \xC3\xA9t\xC3\xA9 \xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF.iso");
    ASSERT_TRUE(iso::save_file(bad, bytes));
    ASSERT_TRUE(iso::save_file(good, bytes));
    // Makes sure the file really is there under its malformed name; otherwise the null below could
    // just mean a missing file.
    ASSERT_TRUE(std::filesystem::exists(bad));
    EXPECT_EQ(disc_image_open(bad.c_str()), nullptr);
    DiscImagePtr disc{disc_image_open(good.c_str())};
    ASSERT_NE(disc, nullptr);
    // Reading a file shows that the path led to the right image and not merely to something that
    // opened.
    EXPECT_EQ(read_disc_file(disc.get(), "QTRX_418.06"), text_bytes("boot"));
}

}  // namespace
