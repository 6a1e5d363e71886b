// Files that arrive after start-up (the browser's asset packs): the catalog
// lists and measures them before they are here, a want asks for their pack
// once, and a pack that arrives damaged names its files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/Resources.h"
#include "support/TempDir.h"

namespace {

using Engine::Resources;
using TestSupport::TempDir;

// The first bytes of a PNG of the given size: enough for its header to be read.
std::string PngHeader(uint32_t _w, uint32_t _h) {
    // The length is given because the literal holds zero bytes, which would otherwise end it
    // early: 8 bytes of signature, the chunk length 13 in four bytes, and the four letters IHDR
    // make 16.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG numbers are big-endian, so the highest byte goes first: a width of 40 becomes 00 00 00
    // 28.
    for (uint32_t v : {_w, _h})
        for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
    // Bit depth 8 and colour type 6 (RGBA), then three zero bytes. With the size before it and the
    // CRC after it the header comes to 16 + 8 + 5 + 4 = 33 bytes, the size the catalog gives for
    // these pictures.
    s += std::string("\x08\x06\0\0\0", 5);
    s += std::string(4, '\0');  // CRC (not checked)
    return s;
}

// The sizes, widths and heights here must agree with what Arrive() writes, because PackArrived()
// compares the files with them. Change one and the other has to follow.
const std::string kCatalog = R"({"packs":[
  {"name":"core","preload":true,"url":"packs/core.bin","bytes":1,"files":[{"path":"Image/UI/ok.png","offset":0,"size":1}]},
  {"name":"topic-Animals","url":"packs/a.bin","bytes":66,"files":[
    {"path":"Image/Topic/Animals/00_dog.png","offset":0,"size":33,"w":40,"h":30},
    {"path":"Image/Topic/Animals/01_cat.png","offset":33,"size":33,"w":20,"h":10},
    {"path":"Sound/Topic/Animals/00_dog.ogg","offset":66,"size":5}]},
  {"name":"ball-Ball1","url":"packs/b.bin","bytes":33,"files":[{"path":"Image/Ball/Ball1.png","offset":0,"size":33,"w":8,"h":8}]}
]})";

// A fresh assets folder with its catalog loaded, and a record of the packs asked for. dir stands
// before res because res is built from its path, and the callback keeps this, so a Packs must not
// be copied or moved.
struct Packs {
    TempDir dir;
    Resources res{dir.Str() + "/assets"};
    std::vector<std::string> asked;
    Packs() {
        dir.Write("assets/Image/UI/ok.png", PngHeader(1, 1));
        dir.Write("assets/Image/Topic/Animals/02_pig.png", PngHeader(5, 5));  // one already here
        dir.Write("assets/packs.json", kCatalog);
        std::string error;
        // A constructor cannot use ASSERT_TRUE, so a refused catalog is reported here and the test
        // still runs on.
        EXPECT_TRUE(res.UseCatalog(dir.Str() + "/assets/packs.json", &error)) << error;
        res.OnPackWanted([this](const std::string& _pack) { asked.push_back(_pack); });
    }
    std::string File(const std::string& _rel) const { return dir.Str() + "/assets/" + _rel; }
    // Puts the three files of topic-Animals on disk but tells res nothing: the test calls
    // PackArrived() itself afterwards. The pack ball-Ball1 never arrives in these tests.
    void Arrive() const {
        dir.Write("assets/Image/Topic/Animals/00_dog.png", PngHeader(40, 30));
        dir.Write("assets/Image/Topic/Animals/01_cat.png", PngHeader(20, 10));
        dir.Write("assets/Sound/Topic/Animals/00_dog.ogg", "OggS!");
    }
};

TEST(AssetPacks, FilesStillToComeAreListedMeasuredAndAskedForOnce) {
    Packs p;
    // The list joins two sources in name order: 00_dog and 01_cat are only in the catalog, 02_pig
    // is only on disk.
    const auto pictures = p.res.LoadAllSprites("Image/Topic/Animals");
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0]->name, "00_dog");
    EXPECT_EQ(pictures[1]->name, "01_cat");
    EXPECT_EQ(pictures[2]->name, "02_pig");
    // 40 and 10 can only come from the catalog, as those files are not written yet; the 5 is read
    // from the header of the file on disk.
    EXPECT_EQ(pictures[0]->image->width, 40);
    EXPECT_EQ(pictures[1]->image->height, 10);
    EXPECT_EQ(pictures[2]->image->width, 5);
    ASSERT_EQ(p.res.LoadAllAudio("Sound/Topic/Animals").size(), 1u);
    EXPECT_TRUE(p.asked.empty()) << "listing alone fetches nothing";

    EXPECT_TRUE(p.res.OnHand(p.File("Image/Topic/Animals/02_pig.png")));
    EXPECT_TRUE(p.res.OnHand(p.File("Image/UI/ok.png")));
    // The first question about a file that is not here. This and the two folder questions below
    // all concern topic-Animals, yet the pack is asked for once.
    EXPECT_FALSE(p.res.OnHand(p.File("Image/Topic/Animals/00_dog.png")));
    EXPECT_FALSE(p.res.FolderOnHand("Sound/Topic/Animals"));
    // One picture of this folder is already here, but the folder counts as on hand only when its
    // listed files are too. The closing slash makes no difference.
    EXPECT_FALSE(p.res.FolderOnHand("Image/Topic/Animals/"));
    EXPECT_TRUE(p.res.FolderOnHand("Image/Topic/Anim")) << "a folder is not a prefix of a name";
    EXPECT_EQ(p.asked, std::vector<std::string>{"topic-Animals"});
    EXPECT_EQ(p.res.PacksAwaited(), 1);

    p.Arrive();
    // The files must be on disk before this call, which checks them against the catalog and
    // returns one line for each problem; an empty list means the pack is accepted.
    EXPECT_TRUE(p.res.PackArrived("topic-Animals").empty());
    EXPECT_TRUE(p.res.OnHand(p.File("Image/Topic/Animals/00_dog.png")));
    EXPECT_TRUE(p.res.FolderOnHand("Image/Topic/Animals"));
    EXPECT_EQ(p.res.PacksAwaited(), 0);
    EXPECT_EQ(p.asked.size(), 1u);
}

TEST(AssetPacks, APathNamesTheFirstFileOfItsStemHereOrStillToCome) {
    Packs p;
    p.dir.Write("assets/Image/Ball/Ball1.sheet.json", R"({"sprites":[{"name":"Ball_1_0_0","w":4,"h":4}]})");
    // Ball10 begins with Ball1 and Ball, so a search by prefix would give it for the wrong paths.
    p.dir.Write("assets/Image/Ball/Ball10.png", PngHeader(2, 2));
    // This file is on disk while Ball1.png is only in the catalog. The picture must still win by
    // name order, so the two sources have to be joined before one is picked.
    p.dir.Write("assets/Image/Ball/Ball1.txt", "not the picture");
    // The stem ends at the last dot: a.b.png answers to "a.b" and not to "a".
    p.dir.Write("assets/Image/UI/a.b.png", PngHeader(1, 1));
    p.dir.Write("assets/CSVData/Plain", "no extension");
    struct Case {
        const char* path;
        const char* file;  // "" for none
    };
    const std::vector<Case> cases = {
        {"Image/Ball/Ball1", "Image/Ball/Ball1.png"},  // still to come; before Ball1.txt, not the frame list
        {"Image/Ball/Ball10", "Image/Ball/Ball10.png"},
        {"Image/Ball/Ball", ""},
        {"Image/Ball/Ball2", ""},
        {"Image/Ball/Ball1.sheet", ""},
        {"Image/Topic/Animals/00_dog", "Image/Topic/Animals/00_dog.png"},
        {"Image/Topic/Animals/02_pig", "Image/Topic/Animals/02_pig.png"},
        {"Image/UI/a.b", "Image/UI/a.b.png"},
        {"Image/UI/a", ""},
        {"CSVData/Plain", "CSVData/Plain"},
        {"Nowhere/ok", ""},
    };
    // The second round has the files on disk but no PackArrived() call; the answers must be the
    // same in both.
    for (int arrived = 0; arrived < 2; ++arrived) {
        if (arrived) p.Arrive();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.path) + (arrived ? ", the pack here" : ""));
            const auto file = p.res.Resolve(c.path);
            if (*c.file) {
                ASSERT_TRUE(file);
                EXPECT_EQ(*file, p.File(c.file));
            } else {
                // The message is only evaluated when the check fails, that is when file holds a
                // value, so an empty result is not dereferenced.
                EXPECT_FALSE(file) << *file;
            }
        }
    }
    // The frame list is on disk and its picture is not, so the frame's image takes its width of 8
    // from the catalog; the 4 in the list is the frame's own width.
    const auto frames = p.res.LoadSheet("Image/Ball/Ball1");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->name, "Ball_1_0_0");
    EXPECT_EQ(frames[0]->image->width, 8) << "measured by the catalog";
    EXPECT_TRUE(p.asked.empty()) << "finding and measuring fetch nothing";
}

TEST(AssetPacks, AMissingOrDamagedFileNamesItselfAndThePackIsNotHere) {
    struct Case {
        const char* what;
        const char* file;
        std::string content;
        const char* says;
    };
    // PngHeader(21, 10) is 33 bytes long like the right picture, so the length check passes and
    // only the width, 21 against 20, gives it away. Empty content means that the file is deleted.
    const std::vector<Case> cases = {
        {"cut short", "Image/Topic/Animals/01_cat.png", PngHeader(20, 10).substr(0, 20), "damaged (20 bytes, not 33)"},
        {"another picture", "Image/Topic/Animals/01_cat.png", PngHeader(21, 10), "not the picture the catalog lists"},
        {"missing", "Sound/Topic/Animals/00_dog.ogg", "", "missing from the pack topic-Animals"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Packs p;
        // The want comes first, so the pack is already awaited when it arrives.
        EXPECT_FALSE(p.res.FolderOnHand("Image/Topic/Animals"));
        p.Arrive();
        if (c.content.empty()) std::filesystem::remove(p.File(c.file));
        else
            p.dir.Write(std::string("assets/") + c.file, c.content);
        const auto problems = p.res.PackArrived("topic-Animals");
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(p.File(c.file)), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
        // In the last case the missing file is a sound and both pictures are good, yet their
        // folder stays closed: one bad file holds back the whole pack.
        EXPECT_FALSE(p.res.FolderOnHand("Image/Topic/Animals"));
        EXPECT_EQ(p.res.PacksAwaited(), 1);
    }
}

TEST(AssetPacks, WithoutACatalogEveryFileIsHereAndABadOneIsRefusedByName) {
    TempDir dir;
    Resources res(dir.Str());
    // No such file exists; without a catalog nothing can be still to come, so the answer is yes
    // without a look at the disk contents.
    EXPECT_TRUE(res.OnHand(dir.Str() + "/Image/anything.png"));
    EXPECT_TRUE(res.FolderOnHand("Image"));
    EXPECT_EQ(res.PacksAwaited(), 0);

    // Packs that are no array, a file entry with no fields, and text that is not JSON.
    for (const std::string& bad :
         {std::string("{\"packs\": 3}"), std::string("{\"packs\":[{\"name\":\"x\",\"files\":[{}]}]}"),
          std::string("not json")}) {
        dir.Write("packs.json", bad);
        std::string error;
        EXPECT_FALSE(res.UseCatalog(dir.Str() + "/packs.json", &error)) << bad;
        EXPECT_NE(error.find("packs.json"), std::string::npos) << error;
    }
}

}  // namespace

namespace {

// A folder's list is kept while the folder is unchanged; a file added or
// removed later is seen at once.
TEST(ResourceFolders, AFolderListedBeforeSeesFilesAddedAndRemovedLater) {
    TempDir dir;
    Resources res{dir.Str() + "/assets"};
    dir.Write("assets/Text/a.txt", "first");
    const auto folder = dir.Path() / "assets/Text";
    // An old folder: its list may be kept.
    std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(res.LoadText("Text/a").value_or(""), "first");
    // This miss must not stick: b.txt is written next and has to be found.
    EXPECT_FALSE(res.LoadText("Text/b").has_value());

    dir.Write("assets/Text/b.txt", "second");
    EXPECT_EQ(res.LoadText("Text/b").value_or(""), "second");

    std::filesystem::remove(folder / "a.txt");
    // The folder gets a time that differs from the first listing's and is old enough for its list
    // to be kept again, so the removal must be noticed by the changed time.
    std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(30));
    EXPECT_FALSE(res.LoadText("Text/a").has_value());
    EXPECT_EQ(res.LoadText("Text/b").value_or(""), "second");
}

}  // namespace
