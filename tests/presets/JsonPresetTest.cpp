// The JSON preset documents: the scrambling, the key order and value counts of what is written,
// the lock rules, and reading documents built here by hand with cJSON (refusals leave the value as
// it was; the tolerated deviations are taken as the format allows).
#include "PresetFixture.h"
#include "presets/JsonPreset.h"

#include <cjson/cJSON.h>

#include <cctype>
#include <functional>
#include <string>

using namespace presettest;

namespace {

// Lets JsonPtr free a whole cJSON tree, children included, with cJSON_Delete.
struct JsonDeleter {
    void operator()(cJSON* p) const { cJSON_Delete(p); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// Byte n is XORed with n mod 256, so a second pass restores the input. For example, 'b' (0x62) at
// n = 1 becomes 0x63, and the same call serves to scramble and to unscramble.
void XorFile(Bytes& b) {
    for (std::size_t n = 0; n < b.size(); ++n)
        b[n] ^= static_cast<BYTE>(n % 256);
}

JsonPtr Unscramble(Bytes b) {
    XorFile(b);
    // cJSON_Parse reads a zero-terminated string and the file bytes carry no terminator, so one is
    // appended after unscrambling.
    b.push_back(0);
    return JsonPtr(cJSON_Parse(reinterpret_cast<const char*>(b.data())));
}

// Walks the children in stored order, so comparisons check key order too. A null object gives an
// empty list, so a missing path fails the comparison instead of crashing.
std::vector<std::string> Keys(const cJSON* obj) {
    std::vector<std::string> keys;
    for (const cJSON* c = obj ? obj->child : nullptr; c; c = c->next)
        keys.push_back(c->string);
    return keys;
}

// Collects valueint of each element, the counterpart of IntsOf for comparing written arrays with
// record bytes.
std::vector<int> Ints(const cJSON* arr) {
    std::vector<int> v;
    for (const cJSON* c = arr ? arr->child : nullptr; c; c = c->next)
        v.push_back(c->valueint);
    return v;
}

// Widens n raw bytes to ints so they compare directly with what Ints reads from a document.
std::vector<int> IntsOf(const BYTE* p, int n) {
    return std::vector<int>(p, p + n);
}

// One JSON number per byte, each in 0..255, mirroring how the records appear in the files.
cJSON* Arr(const BYTE* p, int n) {
    cJSON* a = cJSON_CreateArray();
    for (int k = 0; k < n; ++k)
        cJSON_AddItemToArray(a, cJSON_CreateNumber(p[k]));
    return a;
}

// The nine company keys in alphabetical order, the order the writer is expected to produce under
// both lmw and client.
const char* const kCompany[] = {"company_brand",    "company_briefing_en", "company_briefing_zh",
                                "company_contacts", "company_name",        "company_qq",
                                "company_tel",      "company_web",         "company_weixin"};

// Builds a header the reader accepts: client company_brand "16", machine type "ZN-R9VQ-2020", head
// data 95 and encryption true. The 19 data_info keys go in the writer's order, with
// data_machine_type at index 11. The refusal cases each break one of these.
void AddHeader(cJSON* root, const char* fileType) {
    cJSON* lmw = cJSON_AddObjectToObject(root, "lmw");
    cJSON* client = cJSON_AddObjectToObject(root, "client");
    for (const char* k : kCompany) {
        cJSON_AddStringToObject(lmw, k, "x");
        cJSON_AddStringToObject(client, k, std::string(k) == "company_brand" ? "16" : "y");
    }
    cJSON* info = cJSON_AddObjectToObject(root, "data_info");
    for (const char* k : {"data_android_version", "data_car_brand", "data_car_type", "data_eff_briefing"})
        cJSON_AddStringToObject(info, k, "t");
    cJSON_AddTrueToObject(info, "data_encryption_bool");
    cJSON_AddNumberToObject(info, "data_encryption_byte", 3);
    cJSON_AddStringToObject(info, "data_group_name", "Group");
    cJSON_AddNumberToObject(info, "data_group_num", 4);
    cJSON_AddNumberToObject(info, "data_head_data", 95);
    for (const char* k : {"data_ios_version", "data_json_version"})
        cJSON_AddStringToObject(info, k, "v");
    cJSON_AddStringToObject(info, "data_machine_type", "ZN-R9VQ-2020");
    for (const char* k : {"data_mcu_version", "data_pc_version", "data_upload_time", "data_user_info",
                          "data_user_mailbox", "data_user_name", "data_user_tel"})
        cJSON_AddStringToObject(info, k, "u");
    cJSON_AddStringToObject(root, "fileType", fileType);
}

// A group holds the first 16 bytes of the image as group_name, the first 112 bytes of each input
// and all 296 bytes of each output. The music and output arrays each sit under an object of the
// same name.
cJSON* Group(const PresetImage& image) {
    cJSON* g = cJSON_CreateObject();
    cJSON_AddItemToObject(g, "group_name", Arr(RecordBytes(image), 16));
    cJSON* music = cJSON_CreateArray();
    for (const InputRecord& in : image.inputs)
        cJSON_AddItemToArray(music, Arr(RecordBytes(in), 112));
    cJSON_AddItemToObject(cJSON_AddObjectToObject(g, "music"), "music", music);
    cJSON* out = cJSON_CreateArray();
    for (const OutputRecord& o : image.outputs)
        cJSON_AddItemToArray(out, Arr(RecordBytes(o), 296));
    cJSON_AddItemToObject(cJSON_AddObjectToObject(g, "output"), "output", out);
    return g;
}

// cur_password_data is bytes 8..15 of the speaker map, and system_spk_type is bytes 0..15 of the
// same block, so the two overlap. sound_delay_field takes 50 bytes of the slot table.
cJSON* System(const PresetRecords& r) {
    cJSON* s = cJSON_CreateObject();
    const BYTE* block = RecordBytes(r.speakerMap);
    cJSON_AddItemToObject(s, "cur_password_data", Arr(block + 8, 8));
    cJSON_AddItemToObject(s, "pc_source_set", Arr(RecordBytes(r.sourceSet), 8));
    cJSON_AddItemToObject(s, "sound_delay_field", Arr(RecordBytes(r.slotTable), 50));
    cJSON_AddItemToObject(s, "system_data", Arr(RecordBytes(r.systemData), 8));
    cJSON_AddItemToObject(s, "system_spk_type", Arr(block, 16));
    return s;
}

// A single-preset document of the records with the live image as it should stand in the file.
JsonPtr SingleDoc(const PresetRecords& r, const PresetImage& liveInFile) {
    // Puts fileType before data, the reverse of what the writer emits, so a reader that checks key
    // order would refuse this document.
    JsonPtr root(cJSON_CreateObject());
    AddHeader(root.get(), "single");
    cJSON* data = Group(liveInFile);
    cJSON_AddItemToObject(data, "system", System(r));
    cJSON_AddItemToObject(root.get(), "data", data);
    return root;
}

// Group 0 is the live image and group g is stored[(g - 1) % 6]. With 8 groups the eighth, g = 7,
// repeats stored[0], giving a surplus group with valid content.
JsonPtr CompleteDoc(const PresetRecords& r, int groups = 7) {
    JsonPtr root(cJSON_CreateObject());
    AddHeader(root.get(), "complete");
    cJSON_AddItemToObject(root.get(), "system", System(r));
    cJSON* data = cJSON_AddArrayToObject(root.get(), "data");
    for (int g = 0; g < groups; ++g)
        cJSON_AddItemToArray(data, Group(g == 0 ? r.live : r.stored[(g - 1) % 6]));
    return root;
}

// The formatted print without its terminating zero, then scrambled: the on-disk form the decoders
// take.
Bytes FileOf(const cJSON* doc) {
    char* text = cJSON_Print(doc);
    Bytes b(text, text + std::strlen(text));
    cJSON_free(text);
    XorFile(b);
    return b;
}

// Object keys only, case-sensitive. A missing key makes the result null, and cJSON lookups on null
// stay null.
cJSON* Path(cJSON* root, const std::vector<const char*>& keys) {
    cJSON* c = root;
    for (const char* k : keys)
        c = cJSON_GetObjectItemCaseSensitive(c, k);
    return c;
}

// The array at a path such as "data/2/music/music/0" (numbers index arrays) cut to keep values.
void Cut(cJSON* root, const std::string& path, int keep) {
    // Steps are split on '/'. Running to at <= size lets the last step, which has no trailing
    // slash, be read: for "data/2/music", find returns npos, min clamps it to size, and at becomes
    // size + 1. Steps that start with a digit index arrays; the rest are object keys.
    cJSON* c = root;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string step = path.substr(at, end - at);
        c = std::isdigit(static_cast<unsigned char>(step[0]))
                ? cJSON_GetArrayItem(c, std::stoi(step))
                : cJSON_GetObjectItemCaseSensitive(c, step.c_str());
        at = end + 1;
    }
    ASSERT_TRUE(cJSON_IsArray(c)) << path;
    // Deleting index keep repeatedly drops everything from keep onward until exactly keep values
    // remain.
    while (cJSON_GetArraySize(c) > keep)
        cJSON_DeleteItemFromArray(c, keep);
}

} // namespace

TEST(JsonPresetScramble, ByteNIsXoredWithNMod256AndTheStepUndoesItself) {
    BYTE abc[] = {'a', 'b', 'c'};
    // 'a' ^ 0 = 0x61, 'b' ^ 1 = 0x63, 'c' ^ 2 = 0x61.
    CJsonPreset::Scramble(abc, 3);
    EXPECT_EQ(Bytes(abc, abc + 3), (Bytes{0x61, 0x63, 0x61}));
    Bytes big(70000, 0);
    CJsonPreset::Scramble(big.data(), big.size());
    // Offsets around 32768 and past 65536 check that the key keeps cycling at 256 over long
    // inputs. 65792 is 257 * 256, so its byte is 0.
    for (std::size_t n : {0u, 255u, 256u, 32767u, 32768u, 32769u, 65792u, 69999u})
        EXPECT_EQ(big[n], n % 256) << n;
    CJsonPreset::Scramble(big.data(), big.size());
    EXPECT_EQ(big, Bytes(70000, 0));
}

TEST(JsonPresetWrite, SingleDocumentKeysCountsAndFileType) {
    CJsonPreset json;
    const PresetRecords r = PatternRecords(1);
    // The single file is decoded back to JSON with the same XOR so its structure can be inspected.
    const JsonPtr doc = Unscramble(json.EncodeSingle(r, 0));
    ASSERT_TRUE(doc);
    // The written order puts data before fileType, unlike the documents SingleDoc builds.
    EXPECT_EQ(Keys(doc.get()), (std::vector<std::string>{"lmw", "client", "data_info", "data", "fileType"}));
    EXPECT_EQ(Keys(Path(doc.get(), {"lmw"})),
              std::vector<std::string>(std::begin(kCompany), std::end(kCompany)));
    EXPECT_EQ(Keys(Path(doc.get(), {"client"})), Keys(Path(doc.get(), {"lmw"})));
    EXPECT_STREQ(Path(doc.get(), {"client", "company_brand"})->valuestring, "16");
    const std::vector<std::string> info = Keys(Path(doc.get(), {"data_info"}));
    ASSERT_EQ(info.size(), 19u);
    EXPECT_EQ(info.front(), "data_android_version");
    EXPECT_EQ(info[11], "data_machine_type");
    EXPECT_EQ(info.back(), "data_user_tel");
    EXPECT_TRUE(cJSON_IsFalse(Path(doc.get(), {"data_info", "data_encryption_bool"})));
    // The writer emits head data 94 and encryption false, while the hand-built headers carry 95
    // and true.
    EXPECT_EQ(Path(doc.get(), {"data_info", "data_head_data"})->valueint, 94);
    EXPECT_STREQ(Path(doc.get(), {"data_info", "data_machine_type"})->valuestring, "ZN-R9VQ-2020");
    EXPECT_STREQ(Path(doc.get(), {"fileType"})->valuestring, "single");
    EXPECT_EQ(Keys(Path(doc.get(), {"data"})),
              (std::vector<std::string>{"group_name", "music", "output", "system"}));
    EXPECT_EQ(Keys(Path(doc.get(), {"data", "system"})),
              (std::vector<std::string>{"cur_password_data", "eff_group_name", "out_led", "pc_source_set",
                                        "sound_delay_field", "system_data", "system_group_name",
                                        "system_spk_type"}));
    const cJSON* sys = Path(doc.get(), {"data", "system"});
    EXPECT_EQ(Ints(Path(const_cast<cJSON*>(sys), {"system_spk_type"})),
              IntsOf(RecordBytes(r.speakerMap), 16));
    EXPECT_EQ(Ints(Path(const_cast<cJSON*>(sys), {"sound_delay_field"})),
              IntsOf(RecordBytes(r.slotTable), 50));
    // out_led is written but carries no record bytes here, only 16 zeros.
    EXPECT_EQ(Ints(Path(const_cast<cJSON*>(sys), {"out_led"})), std::vector<int>(16, 0));
    const cJSON* music = Path(doc.get(), {"data", "music", "music"});
    // Six inputs and eight outputs per group.
    ASSERT_EQ(cJSON_GetArraySize(music), 6);
    EXPECT_EQ(Ints(cJSON_GetArrayItem(music, 5)), IntsOf(RecordBytes(r.live.inputs[5]), 112));
    const cJSON* out = Path(doc.get(), {"data", "output", "output"});
    ASSERT_EQ(cJSON_GetArraySize(out), 8);
    EXPECT_EQ(Ints(cJSON_GetArrayItem(out, 7)), IntsOf(RecordBytes(r.live.outputs[7]), 296));
}

TEST(JsonPresetWrite, CompleteDocumentKeysAndGroups) {
    CJsonPreset json;
    PresetRecords r = PatternRecords(2);
    r.locked = true;
    r.lockPassword = "1234";
    const JsonPtr doc = Unscramble(json.EncodeComplete(r, 0));
    ASSERT_TRUE(doc);
    // In the complete form, system moves to the root between fileType and data, and data becomes
    // an array of groups with no system of their own.
    EXPECT_EQ(Keys(doc.get()),
              (std::vector<std::string>{"lmw", "client", "data_info", "fileType", "system", "data"}));
    EXPECT_STREQ(Path(doc.get(), {"fileType"})->valuestring, "complete");
    const cJSON* data = Path(doc.get(), {"data"});
    ASSERT_EQ(cJSON_GetArraySize(data), 7);
    for (int g = 0; g < 7; ++g)
        EXPECT_EQ(Keys(cJSON_GetArrayItem(data, g)),
                  (std::vector<std::string>{"group_name", "music", "output"}));
    // Stored presets are never scrambled, even while locked.
    const cJSON* g3 = Path(cJSON_GetArrayItem(data, 3), {"output", "output"});
    EXPECT_EQ(Ints(cJSON_GetArrayItem(g3, 2)), IntsOf(RecordBytes(r.stored[2].outputs[2]), 296));
}

TEST(JsonPresetWrite, LockedOutputsAreScrambledButTheMarkerAndOptionAndTheyReadBackPlain) {
    CJsonPreset json;
    PresetRecords r = PatternRecords(3);
    r.locked = true;
    r.lockPassword = "987654";
    const JsonPtr doc = Unscramble(json.EncodeSingle(r, 0));
    const cJSON* outs = Path(doc.get(), {"data", "output", "output"});
    const std::vector<int> out0 = Ints(cJSON_GetArrayItem(outs, 0));
    const BYTE* plain0 = RecordBytes(r.live.outputs[0]);
    // In a locked output, byte 288 becomes 0x21 and byte 289 stays plain. Bytes 290..295 hold the
    // password characters, each XORed with 0x5D like the rest of the output. For example, '9'
    // (0x39) becomes 0x64.
    EXPECT_EQ(out0[288], 0x21);
    EXPECT_EQ(out0[289], plain0[289]);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(out0[290 + k], ("987654"[k]) ^ 0x5D) << k;
    EXPECT_EQ(out0[0], plain0[0] ^ 0x5D);
    EXPECT_EQ(Ints(cJSON_GetArrayItem(outs, 4))[100], RecordBytes(r.live.outputs[4])[100] ^ 0x5D);
    // Name, mic-free music and inputs stay plain in this format.
    EXPECT_EQ(Ints(Path(doc.get(), {"data", "group_name"})), IntsOf(RecordBytes(r.live), 16));

    PresetRecords base = PatternRecords(40);
    // Bytes the file does not carry, such as input bytes past 112, would otherwise come from seed
    // 40 and spoil the comparison of live images.
    base.live = r.live; // the bytes the file does not carry
    const Bytes file = json.EncodeSingle(r, 0);
    const PresetReadResult back = json.DecodeSingle(file.data(), file.size(), base);
    ASSERT_TRUE(back.ok);
    PresetRecords expected = r;
    // The reader rebuilds the image as it stands after marking the lock, so the expected value
    // gets the same marking.
    expected.ApplyLockMark();
    EXPECT_TRUE(back.records.locked);
    EXPECT_EQ(back.records.live, expected.live);
    EXPECT_EQ(back.records.LiveLockCode(), CString("987654"));
    EXPECT_EQ(back.records.sourceSet, r.sourceSet);
    EXPECT_EQ(back.records.systemData, r.systemData);
    EXPECT_EQ(std::memcmp(&back.records.speakerMap, &r.speakerMap, 16), 0);
    EXPECT_EQ(std::memcmp(&back.records.slotTable, &r.slotTable, 50), 0);
    // reserved65 lies past the 50 slot-table bytes in the file, so it keeps the base's value.
    EXPECT_EQ(back.records.slotTable.reserved65, base.slotTable.reserved65);
}

TEST(JsonPresetWrite, UnlockedWritesASpaceMarkerAndCompleteRoundTrips) {
    CJsonPreset json;
    const PresetRecords r = PatternRecords(4);
    const Bytes file = json.EncodeComplete(r, 0);
    PresetRecords base = PatternRecords(50);
    // The base starts locked and the file is unlocked, so the read must clear the lock.
    base.locked = true;
    for (int k = 0; k < 6; ++k)
        base.stored[k] = r.stored[k];
    base.live = r.live;
    // Scribble on what the file carries so the copy shows.
    for (PresetImage* img : {&base.live, &base.stored[0], &base.stored[5]})
        for (OutputRecord& o : img->outputs)
            o.mix1[0] ^= 0xFF;
    const PresetReadResult back = json.DecodeComplete(file.data(), file.size(), base);
    ASSERT_TRUE(back.ok);
    EXPECT_FALSE(back.records.locked);
    EXPECT_EQ(back.records.live, r.live);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(back.records.stored[k], r.stored[k]) << k;
    // A complete file reports its stored presets among the parts read.
    EXPECT_TRUE(back.parts & PRESET_PART_STORED);
}

TEST(JsonPresetRead, HandBuiltDocumentsAreRefusedWithoutChange) {
    const PresetRecords r = PatternRecords(5);
    using Edit = std::function<void(cJSON*)>;
    // The edits keep their own copy of the path: a braced list dies with its full expression.
    auto remove = [](std::vector<const char*> path, const char* key) {
        // Deletes key from the object reached by path, leaving the rest of the document valid.
        return Edit(
            [path, key](cJSON* root) { cJSON_DeleteItemFromObjectCaseSensitive(Path(root, path), key); });
    };
    auto replace = [](std::vector<const char*> path, const char* key, std::function<cJSON*()> make) {
        return Edit([path, key, make](cJSON* root) {
            cJSON_ReplaceItemInObjectCaseSensitive(Path(root, path), key, make());
        });
    };
    struct Case {
        const char* name;
        bool complete;
        Edit edit;
    } cases[] = {
        {"wrong brand", false, replace({"client"}, "company_brand", [] { return cJSON_CreateString("17"); })},
        {"machine type one character off", false,
         replace({"data_info"}, "data_machine_type", [] { return cJSON_CreateString("ZN-R9VQ-2021"); })},
        {"fileType of the other kind", false,
         replace({}, "fileType", [] { return cJSON_CreateString("complete"); })},
        {"missing header key", false, remove({"lmw"}, "company_weixin")},
        {"missing data_info key", false, remove({"data_info"}, "data_user_tel")},
        {"header string is a number", false,
         replace({"lmw"}, "company_name", [] { return cJSON_CreateNumber(5); })},
        {"header number is a string", false,
         replace({"data_info"}, "data_head_data", [] { return cJSON_CreateString("94"); })},
        {"fileType is a number", false, replace({}, "fileType", [] { return cJSON_CreateNumber(1); })},
        {"client is an array", false, replace({}, "client", [] { return cJSON_CreateArray(); })},
        {"missing system_data", false, remove({"data", "system"}, "system_data")},
        {"missing system_spk_type", false, remove({"data", "system"}, "system_spk_type")},
        {"missing group_name", false, remove({"data"}, "group_name")},
        {"output not an array", false,
         replace({"data", "output"}, "output", [] { return cJSON_CreateObject(); })},
        {"a string among the bytes", false,
         [](cJSON* root) {
             cJSON* arr = cJSON_GetArrayItem(Path(root, {"data", "output", "output"}), 7);
             // Output 7, value 200 becomes the string "9", so one non-number inside an otherwise
             // valid byte array must refuse the file.
             cJSON_ReplaceItemInArray(arr, 200, cJSON_CreateString("9"));
         }},
        {"capitalised key", false,
         [](cJSON* root) {
             // The lmw object is moved under "LMW", so keys must match case exactly.
             cJSON* lmw = cJSON_DetachItemFromObjectCaseSensitive(root, "lmw");
             cJSON_AddItemToObject(root, "LMW", lmw);
         }},
        {"complete: system missing", true, remove({}, "system")},
        {"complete: data not an array", true, replace({}, "data", [] { return cJSON_CreateObject(); })},
        {"complete: a group lacks music", true,
         [](cJSON* root) {
             // Group 4 of the complete document loses its music object, so a fault in any group,
             // not only group 0, refuses the file.
             cJSON_DeleteItemFromObject(cJSON_GetArrayItem(Path(root, {"data"}), 4), "music");
         }},
        {"complete: fileType single", true,
         replace({}, "fileType", [] { return cJSON_CreateString("single"); })},
    };
    // An array with fewer values, or fewer inputs or outputs, than the records: the bytes left
    // over would be this session's, so the file is refused whole.
    auto cut = [](const char* path, int keep) { return Edit([=](cJSON* root) { Cut(root, path, keep); }); };
    const Case shortCases[] = {
        {"short group_name", false, cut("data/group_name", 15)},
        {"a music array of 60", false, cut("data/music/music/2", 60)},
        {"five music arrays", false, cut("data/music/music", 5)},
        {"an output array of 250", false, cut("data/output/output/3", 250)},
        {"seven output arrays", false, cut("data/output/output", 7)},
        {"short cur_password_data", false, cut("data/system/cur_password_data", 7)},
        {"short pc_source_set", false, cut("data/system/pc_source_set", 4)},
        {"short sound_delay_field", false, cut("data/system/sound_delay_field", 49)},
        {"short system_data", false, cut("data/system/system_data", 7)},
        {"short system_spk_type", false, cut("data/system/system_spk_type", 8)},
        {"complete: a stored music array of 60", true, cut("data/4/music/music/0", 60)},
        {"complete: the live music arrays empty", true, cut("data/0/music/music/1", 0)},
        {"complete: a stored output array of 250", true, cut("data/2/output/output/5", 250)},
        {"complete: a stored group of seven outputs", true, cut("data/6/output/output", 7)},
        {"complete: short stored group_name", true, cut("data/1/group_name", 0)},
        {"complete: short pc_source_set", true, cut("system/pc_source_set", 7)},
        {"complete: short system_spk_type", true, cut("system/system_spk_type", 15)},
        {"complete: no group", true, cut("data", 0)},
    };
    // Both tables go into one list so a single loop checks every refusal the same way.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(shortCases), std::end(shortCases));
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh valid document of seed 5, and the base comes from seed
        // 60.
        JsonPtr doc = c.complete ? CompleteDoc(r) : SingleDoc(r, r.live);
        c.edit(doc.get());
        const Bytes file = FileOf(doc.get());
        CJsonPreset json;
        const PresetRecords base = PatternRecords(60);
        const PresetReadResult got = c.complete ? json.DecodeComplete(file.data(), file.size(), base)
                                                : json.DecodeSingle(file.data(), file.size(), base);
        // A refusal reports no parts and leaves nothing taken.
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.parts, 0u);
        // The two error texts differ, and the single-file one has two spaces before "error"; the
        // match is exact.
        EXPECT_STREQ(got.error.en, c.complete ? "Read all presets file error!" : "Read presets file  error!");
    }
    CJsonPreset json;
    const Bytes empty;
    EXPECT_FALSE(json.DecodeSingle(empty.data(), 0, r).ok);
    // A scrambled three-byte fragment of a document start, cut off mid-key, must be refused by
    // both decoders, as must empty input.
    Bytes text = {'{', '"', 'l'};
    XorFile(text);
    EXPECT_FALSE(json.DecodeSingle(text.data(), text.size(), r).ok);
    EXPECT_FALSE(json.DecodeComplete(text.data(), text.size(), r).ok);
}

TEST(JsonPresetRead, ToleratedDeviations) {
    const PresetRecords r = PatternRecords(6);
    PresetRecords base = PatternRecords(70);
    CJsonPreset json;

    // Optional system keys missing, values taken mod 256, long arrays cut, a ninth output ignored.
    JsonPtr doc = SingleDoc(r, r.live);
    cJSON* outputs = Path(doc.get(), {"data", "output", "output"});
    cJSON* out1 = cJSON_GetArrayItem(outputs, 1);
    cJSON_ReplaceItemInArray(out1, 0, cJSON_CreateNumber(256 + 7));
    cJSON_ReplaceItemInArray(out1, 1, cJSON_CreateNumber(-1));
    // The 297th value lies past the 296 the reader takes and is dropped.
    cJSON_AddItemToArray(out1, cJSON_CreateNumber(1)); // a 297th value
    // A ninth output, built from the base, must not overwrite anything; outputs[7] still comes
    // from r.
    cJSON_AddItemToArray(outputs, Arr(RecordBytes(base.live.outputs[0]), 296));
    cJSON* sys = Path(doc.get(), {"data", "system"});
    // cur_password_data is given the base's bytes, which disagree with system_spk_type on the
    // overlapping 8 bytes.
    cJSON_ReplaceItemInObjectCaseSensitive(sys, "cur_password_data", Arr(RecordBytes(base.speakerMap), 8));
    Bytes file = FileOf(doc.get());
    PresetReadResult got = json.DecodeSingle(file.data(), file.size(), base);
    ASSERT_TRUE(got.ok);
    const BYTE* o1 = RecordBytes(got.records.live.outputs[1]);
    EXPECT_EQ(o1[0], 7);
    EXPECT_EQ(o1[1], 255);
    EXPECT_EQ(got.records.live.outputs[2], r.live.outputs[2]);
    EXPECT_EQ(got.records.live.outputs[7], r.live.outputs[7]);
    // Input bytes past 112 are never in the file.
    EXPECT_EQ(std::memcmp(RecordBytes(got.records.live.inputs[0]) + 112,
                          RecordBytes(base.live.inputs[0]) + 112, 176),
              0);
    // system_spk_type overrides cur_password_data.
    EXPECT_EQ(got.records.speakerMap.curPresetNo, r.speakerMap.curPresetNo);
    // The mic and the effect are not in the file.
    EXPECT_EQ(got.records.live.mic, base.live.mic);
    // The header of the file is kept.
    EXPECT_EQ(json.Header().headData, 95);
    EXPECT_TRUE(json.Header().encryptionBool);

    // Eight groups: the eighth is ignored. Three groups: the other stored presets stay.
    for (int groups : {8, 3}) {
        SCOPED_TRACE(groups);
        doc = CompleteDoc(r, groups);
        file = FileOf(doc.get());
        got = json.DecodeComplete(file.data(), file.size(), base);
        ASSERT_TRUE(got.ok);
        EXPECT_EQ(JsonCarried(got.records.live), JsonCarried(r.live));
        EXPECT_EQ(JsonCarried(got.records.stored[1]), JsonCarried(r.stored[1]));
        // Stored presets take their mic from the base, since the groups carry none.
        EXPECT_EQ(got.records.stored[1].mic, base.stored[1].mic);
        EXPECT_EQ(JsonCarried(got.records.stored[5]),
                  JsonCarried(groups == 8 ? r.stored[5] : base.stored[5]));
    }
}

TEST(JsonPresetRead, HeaderOfARefusedFileIsWrittenAgainButEncryptionStaysFalse) {
    const PresetRecords r = PatternRecords(7);
    JsonPtr doc = SingleDoc(r, r.live);
    // The company name is read into the header even though the fileType mismatch refuses the file.
    cJSON_ReplaceItemInObjectCaseSensitive(Path(doc.get(), {"client"}), "company_name",
                                           cJSON_CreateString("Refused Co"));
    cJSON_ReplaceItemInObjectCaseSensitive(doc.get(), "fileType", cJSON_CreateString("complete"));
    const Bytes file = FileOf(doc.get());
    CJsonPreset json;
    EXPECT_FALSE(json.DecodeSingle(file.data(), file.size(), r).ok);
    // client[4] is company_name, the fifth key in kCompany order.
    EXPECT_EQ(json.Header().client[4], "Refused Co");
    const JsonPtr written = Unscramble(json.EncodeSingle(r, 0));
    EXPECT_STREQ(Path(written.get(), {"client", "company_name"})->valuestring, "Refused Co");
    // Only the header's company fields carry over. The writer still sets encryption false and uses
    // its own fileType.
    EXPECT_TRUE(cJSON_IsFalse(Path(written.get(), {"data_info", "data_encryption_bool"})));
    EXPECT_STREQ(Path(written.get(), {"fileType"})->valuestring, "single");
}

TEST(JsonPresetWrite, TextIsExactlyWhatCJsonsFormattedPrinterGivesForTheDocument) {
    CJsonPreset json;
    PresetRecords r = PatternRecords(8);
    r.locked = true;
    r.lockPassword = "42";
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        // Printing both forms with a lock and a short password covers the scrambled output path.
        const std::string text = complete ? json.PrintComplete(r, 0) : json.PrintSingle(r, 0);
        const JsonPtr parsed(cJSON_Parse(text.c_str()));
        ASSERT_TRUE(parsed);
        char* again = cJSON_Print(parsed.get());
        // Parsing the text and printing it again must give the same characters, so the writer's
        // layout is exactly cJSON's formatted style.
        EXPECT_EQ(text, std::string(again));
        cJSON_free(again);
        // At offset 1, just after the opening brace: lmw is the first key, company_brand is its
        // first entry, and the indentation is tabs.
        EXPECT_EQ(text.find("\n\t\"lmw\":\t{\n\t\t\"company_brand\":\t"), 1u);
        // Array values are separated by a comma and one space.
        EXPECT_NE(text.find("\"group_name\":\t[" + std::to_string(RecordBytes(r.live)[0]) + ", "),
                  std::string::npos);
    }
}

// ---- The current preset's group on its own ------------------------------------------------------

namespace {

std::string Printed(const cJSON* item) {
    // The compact form compares two cJSON subtrees as text, with key order included; a null print
    // gives an empty string.
    char* text = cJSON_PrintUnformatted(item);
    std::string s = text ? text : "";
    cJSON_free(text);
    return s;
}

} // namespace

TEST(JsonPresetCurrentGroup, BuiltAsGroupZeroAndReadBackLockedAndUnlocked) {
    CJsonPreset json;
    for (const bool locked : {false, true}) {
        PresetRecords r = PatternRecords(locked ? 11 : 12);
        r.locked = locked;
        r.lockPassword = "246810";
        // The array is owned by the test, and BuildCurrentGroup must append exactly one element to
        // it.
        const JsonPtr array(cJSON_CreateArray());
        json.BuildCurrentGroup(array.get(), r);
        ASSERT_EQ(cJSON_GetArraySize(array.get()), 1);
        // The same object as group 0 of an all-presets file of the records.
        const JsonPtr complete = Unscramble(json.EncodeComplete(r, 0));
        EXPECT_EQ(Printed(cJSON_GetArrayItem(array.get(), 0)),
                  Printed(cJSON_GetArrayItem(Path(complete.get(), {"data"}), 0)))
            << locked;

        PresetRecords base = PatternRecords(80);
        base.live = r.live; // the input bytes the group does not carry
        // The base's outputs are changed, so a match proves they were read from the group.
        for (OutputRecord& o : base.live.outputs)
            o.mix1[0] ^= 0xFF;
        const PresetReadResult back = json.ParseCurrentGroup(array.get(), 0, base);
        ASSERT_TRUE(back.ok) << locked;
        PresetRecords expected = r;
        expected.ApplyLockMark();
        EXPECT_EQ(back.records.locked, locked);
        EXPECT_EQ(back.records.live, expected.live) << locked;
        if (locked) {
            EXPECT_EQ(back.records.LiveLockCode(), CString("246810"));
        }
        // Only live and lock parts are reported when the group has no system object, so systemData
        // stays the base's.
        EXPECT_EQ(back.parts, static_cast<unsigned>(PRESET_PART_LIVE | PRESET_PART_LOCK))
            << "a group without a system object sets no system record";
        EXPECT_EQ(back.records.systemData, base.systemData);
    }
}

TEST(JsonPresetCurrentGroup, TheGroupsOwnSystemIsReadAndAMissingOrBrokenGroupIsRefused) {
    CJsonPreset json;
    PresetRecords r = PatternRecords(13);
    // The live image carries the unlocked marker with an empty code, so the read must report
    // unlocked.
    SetLock(r.live, LOCK_MARKER_UNLOCKED, "");
    const auto withSystem = [&](const PresetRecords& of) {
        cJSON* g = Group(of.live);
        cJSON_AddItemToObject(g, "system", System(of));
        return g;
    };
    const JsonPtr array(cJSON_CreateArray());
    // Element 0 holds a different preset, so reading index 1 proves the given index is used.
    cJSON_AddItemToArray(array.get(), Group(PatternRecords(14).live));
    cJSON_AddItemToArray(array.get(), withSystem(r));
    PresetRecords base = PatternRecords(90);
    base.live = r.live;
    const PresetReadResult back = json.ParseCurrentGroup(array.get(), 1, base);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.records.live, r.live);
    EXPECT_FALSE(back.records.locked);
    EXPECT_EQ(back.records.sourceSet, r.sourceSet);
    EXPECT_EQ(back.records.systemData, r.systemData);
    EXPECT_EQ(std::memcmp(&back.records.speakerMap, &r.speakerMap, 16), 0);
    EXPECT_EQ(std::memcmp(&back.records.slotTable, &r.slotTable, 50), 0);
    EXPECT_TRUE(back.parts & PRESET_PART_SYSTEM_DATA);
    EXPECT_TRUE(back.parts & PRESET_PART_LIVE);

    // Refused, nothing taken: no such element, not an array, a group without outputs, a system
    // object without one of its five arrays, a music array of 60.
    cJSON* noOutputs = Group(r.live);
    cJSON_DeleteItemFromObjectCaseSensitive(noOutputs, "output");
    cJSON_AddItemToArray(array.get(), noOutputs);
    cJSON* brokenSystem = withSystem(r);
    cJSON_DeleteItemFromObjectCaseSensitive(cJSON_GetObjectItemCaseSensitive(brokenSystem, "system"),
                                            "system_data");
    cJSON_AddItemToArray(array.get(), brokenSystem);
    cJSON_AddItemToArray(array.get(), Group(r.live));
    Cut(array.get(), "4/music/music/5", 60);
    const JsonPtr object(cJSON_CreateObject());
    const struct {
        const cJSON* array;
        int group;
    } refused[] = {{array.get(), 5}, {array.get(), -1}, {object.get(), 0},
                   {array.get(), 2}, {array.get(), 3},  {array.get(), 4}};
    for (const auto& c : refused) {
        const PresetReadResult no = json.ParseCurrentGroup(c.array, c.group, base);
        EXPECT_FALSE(no.ok) << c.group;
        EXPECT_EQ(no.parts, 0u) << c.group;
    }
}

// The reader's plain-form path and cJSON's take and refuse the same texts: edits of a printed
// document in and out of that form.
TEST(JsonPresetRead, TextsOutsideThePlainFormReadAsCJsonReadsThem) {
    const PresetRecords r = PatternRecords(6);
    const PresetRecords base = PatternRecords(70);
    JsonPtr doc = SingleDoc(r, r.live);
    cJSON* out1 = cJSON_GetArrayItem(Path(doc.get(), {"data", "output", "output"}), 1);
    // A marker value large enough to be found once in the printed text. It sits at byte 0 of the
    // second output (index 1).
    cJSON_ReplaceItemInArray(out1, 0, cJSON_CreateNumber(987654));
    char* printed = cJSON_Print(doc.get());
    const std::string text(printed);
    cJSON_free(printed);
    const std::size_t at = text.find("987654");
    ASSERT_NE(at, std::string::npos);
    // Splices a replacement text over the six marker characters, keeping the rest of the printed
    // document.
    const auto withValue = [&](const std::string& v) { return text.substr(0, at) + v + text.substr(at + 6); };
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // An item after output 2's last value.
    const auto appended = [&](const std::string& item) {
        // The first ']' after the marker closes that output's array, so the item becomes its 297th
        // element, past what the reader takes.
        const std::size_t close = text.find(']', at);
        return text.substr(0, close) + ", " + item + text.substr(close);
    };

    struct Case {
        const char* what;
        std::string text;
        bool ok;
        int byte; // output 2, byte 0
    };
    // 987654 mod 256 is 6. Fractions truncate, so 1.9 gives 1. Values past int range saturate to
    // INT_MAX or INT_MIN in cJSON, whose low bytes are 0xFF and 0x00.
    const Case cases[] = {
        {"integer", withValue("987654"), true, 987654 & 0xFF},
        {"leading zeros", withValue("007"), true, 7},
        {"minus zero", withValue("-0"), true, 0},
        {"fraction", withValue("1.9"), true, 1},
        {"bare point", withValue("3."), true, 3},
        {"exponent", withValue("2e2"), true, 200},
        {"past int", withValue("12345678901"), true, 0xFF},
        {"minus past int", withValue("-12345678901"), true, 0},
        {"number and minus", withValue("12-3"), false, 0},
        {"lone minus", withValue("-"), false, 0},
        {"string", withValue("\"7\""), false, 0},
        {"literal", withValue("true"), false, 0},
        {"array among the values", withValue("[7]"), false, 0},
        {"string past the values", appended("\"x\""), true, 987654 & 0xFF},
        {"object past the values", appended("{}"), true, 987654 & 0xFF},
        {"fraction past the values", appended("1.5"), true, 987654 & 0xFF},
        {"escaped key", replaced("\"fileType\"", "\"\\u0066ileType\""), true, 987654 & 0xFF},
        {"byte order mark", "\xEF\xBB\xBF" + text, true, 987654 & 0xFF},
        {"text after the document", text + " ]x", true, 987654 & 0xFF},
        {"zero byte after the document", text + std::string(1, '\0') + "x", true, 987654 & 0xFF},
        {"zero byte inside", withValue(std::string("1\0", 2) + "2"), false, 0},
        {"cut short", text.substr(0, text.size() / 2), false, 0},
        {"key twice, the first counts", replaced("{", "{\"fileType\": \"complete\", "), false, 0},
        {"control bytes as spaces", replaced(":", "\x01:\x1F"), true, 987654 & 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is built from raw text, so a case can hold texts cJSON_Print never produces.
        Bytes file(c.text.begin(), c.text.end());
        XorFile(file);
        CJsonPreset json;
        const PresetReadResult got = json.DecodeSingle(file.data(), file.size(), base);
        ASSERT_EQ(got.ok, c.ok);
        if (c.ok) {
            // Each accepted text must give the byte its number maps to, leave the next output
            // untouched and keep the header's head data of 95.
            EXPECT_EQ(RecordBytes(got.records.live.outputs[1])[0], c.byte);
            EXPECT_EQ(got.records.live.outputs[2], r.live.outputs[2]);
            EXPECT_EQ(json.Header().headData, 95);
        }
    }
}
