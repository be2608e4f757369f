/*
 * Saves and loads presets as JSON documents. Writing builds a cJSON tree from the header in
 * m_header, the live and stored images and the system records, prints it with cJSON_Print, then
 * scrambles the text. Reading unscrambles a copy and tries FastJson first, falling back to
 * cJSON_Parse. DecodeTree and the Read* templates then walk either tree, since FastNode and cJSON
 * share field names and type flags. Locked outputs are XORed with LOCK_MASK on the way out and
 * restored by TakeLiveLock on the way in. m_header is shared state: printing stamps a new upload
 * time into it, and a read replaces it once the header parses.
 */
#include "presets/JsonPreset.h"

#include "presets/PresetFileIo.h"
#include "wire/LinkFrame.h"

#include <cjson/cJSON.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Byte counts taken from the start of each record: the group name at the head of the image, each
// output record, and the slot table.
constexpr int kNameBytes = 16;
constexpr int kOutputBytes = 296;
constexpr int kSlotBytes = 50;

// Lets the JsonPtr roots below free their whole tree through cJSON_Delete on every return path.
struct JsonDeleter {
    void operator()(cJSON* p) const { cJSON_Delete(p); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// Case-sensitive lookup, matching the strcmp in the FastNode overload, so both tree kinds find the
// same member.
cJSON* Item(const cJSON* obj, const char* key) {
    return cJSON_GetObjectItemCaseSensitive(obj, key);
}

// A parsed document the reading below walks like a cJSON tree: same fields, same type flags. An
// array of numbers only is a run without children: its values' low bytes, all a record takes.
struct FastNode {
    FastNode* next = nullptr;
    FastNode* child = nullptr;
    // Only the low byte holds the kind, as in cJSON; the Is* helpers mask with 0xFF.
    int type = cJSON_Invalid;
    char* valuestring = nullptr;
    int valueint = 0;
    double valuedouble = 0;
    char* string = nullptr; // the member's key
    // Non-null only for a numbers-only array, whose child is then null; points into the parser's
    // run buffer, so it is valid only while that FastJson lives.
    const BYTE* run = nullptr;
    int runLength = 0;
};

// The first member named key, as cJSON finds it.
const FastNode* Item(const FastNode* obj, const char* key) {
    // A null object gives null, so chained lookups such as Item(Item(group, "music"), "music")
    // fail cleanly when the outer member is absent.
    if (!obj)
        return nullptr;
    const FastNode* n = obj->child;
    // The walk stops at the first child without a key, so lookups in an array, whose children have
    // no string, always give null.
    while (n && n->string && std::strcmp(key, n->string) != 0)
        n = n->next;
    return n && n->string ? n : nullptr;
}

// These templates serve both cJSON and FastNode; masking with 0xFF drops flag bits that cJSON
// keeps above the type byte.
template <class N> bool IsArray(const N* n) {
    return n && (n->type & 0xFF) == cJSON_Array;
}
template <class N> bool IsObject(const N* n) {
    return n && (n->type & 0xFF) == cJSON_Object;
}
template <class N> bool IsNumber(const N* n) {
    return n && (n->type & 0xFF) == cJSON_Number;
}
template <class N> bool IsString(const N* n) {
    return n && (n->type & 0xFF) == cJSON_String;
}
template <class N> bool IsBool(const N* n) {
    // Tests bits rather than equality, so either literal passes; IsTrue then tells which.
    return n && (n->type & (cJSON_True | cJSON_False)) != 0;
}
template <class N> bool IsTrue(const N* n) {
    return n && (n->type & 0xFF) == cJSON_True;
}

// A parser for the plain form the documents are printed in: no escapes in strings, numbers as
// integers of up to nine digits, little nesting. It gives up (nullptr) on anything else, and on
// every input it takes cJSON takes too and gives the same tree, so cJSON decides on the rest.
// The cJSON parser makes a heap node, a locale query and a strtod per number; this makes none,
// and keeps the 20 000 values of a document in one small block: a fresh megabyte of nodes per
// read costs more in page faults than the parse.
class FastJson {
public:
    // text stays in use: strings end where their closing quote was.
    FastNode* Parse(char* text) {
        m_p = text;
        // strlen ends the text at its first zero byte, so text after an embedded zero is ignored.
        m_end = text + std::strlen(text); // cJSON reads up to the first zero byte
        // Text starting with these three bytes is left to cJSON: returning null sends Decode to
        // its fallback.
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            return nullptr;
        // A number takes a digit and all but the last a comma: the runs never outgrow this.
        m_runs = std::make_unique<BYTE[]>(static_cast<std::size_t>(m_end - m_p) / 2 + 1);
        m_runsUsed = 0;
        SkipSpace();
        FastNode* root = NewNode();
        // Text after the root value is not examined.
        return Value(root, 0) ? root : nullptr;
    }

private:
    // Deeper nesting makes the fast parse give up, which leaves the document to cJSON.
    static constexpr int kMaxDepth = 64;
    // Nodes come from fixed blocks of this size. Adding a block moves only the vector's pointers,
    // never the nodes, so links between nodes stay valid.
    static constexpr std::size_t kChunk = 256;

    FastNode* NewNode() {
        if (m_chunks.empty() || m_used == kChunk) {
            m_chunks.push_back(std::make_unique<FastNode[]>(kChunk));
            m_used = 0;
        }
        return &m_chunks.back()[m_used++];
    }
    void SkipSpace() {
        // Every byte at or below 32 counts as space, control characters included.
        while (m_p < m_end && static_cast<unsigned char>(*m_p) <= 32)
            ++m_p;
    }
    bool Literal(const char* word, std::size_t len) {
        // The length check comes first, so memcmp never reads past m_end.
        if (static_cast<std::size_t>(m_end - m_p) < len || std::memcmp(m_p, word, len) != 0)
            return false;
        m_p += len;
        return true;
    }
    // Characters that could continue a number. Finding one after the digits rejects forms such as
    // "1.5" or "1e3", so they go to cJSON.
    static bool IsNumberChar(char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' || c == '.';
    }
    // A string without escapes; its closing quote becomes its terminator.
    char* String() {
        if (m_p >= m_end || *m_p != '"')
            return nullptr;
        char* start = ++m_p;
        while (m_p < m_end && *m_p != '"') {
            // Any escape makes the whole fast parse give up rather than decode it.
            if (*m_p == '\\')
                return nullptr;
            ++m_p;
        }
        if (m_p >= m_end)
            return nullptr;
        *m_p++ = '\0';
        return start;
    }
    bool StartsNumber() const { return m_p < m_end && (*m_p == '-' || (*m_p >= '0' && *m_p <= '9')); }
    // The magnitude; "-0" keeps its sign in the double as cJSON's does.
    bool Integer(long long& value, bool& negative) {
        negative = *m_p == '-';
        if (negative)
            ++m_p;
        int digits = 0;
        value = 0;
        // Reads at most ten digits only to detect a tenth. "1234567890" stops with digits 10 and
        // is refused, while nine digits (at most 999999999) always fit in int.
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9' && digits < 10) {
            value = value * 10 + (*m_p++ - '0');
            ++digits;
        }
        // Worked case: "-12," gives negative true and value 12, and ',' is no number character, so
        // it succeeds. "1.5" stops at '.', which is one, so it fails.
        return digits > 0 && digits <= 9 && !(m_p < m_end && IsNumberChar(*m_p));
    }
    bool Number(FastNode* n) {
        long long value = 0;
        bool negative = false;
        if (!Integer(value, negative))
            return false;
        n->type = cJSON_Number;
        n->valueint = static_cast<int>(negative ? -value : value);
        // For "-0", value is 0: valueint is 0, while the double is -0.0.
        n->valuedouble = negative ? -static_cast<double>(value) : static_cast<double>(value);
        return true;
    }
    // An array of numbers only, from after its '[': stored as a run. The text stays where it was
    // when the array holds anything else.
    bool Run(FastNode* n, bool& isRun) {
        // start and first let a non-numeric array roll back both the text position and the run
        // buffer.
        char* const start = m_p;
        const std::size_t first = m_runsUsed;
        isRun = false;
        for (;;) {
            SkipSpace();
            // The first non-number element ends the attempt, for example a nested array in
            // "music". The array is then parsed again as ordinary children by Container.
            if (!StartsNumber()) {
                m_p = start;
                m_runsUsed = first;
                return true;
            }
            long long value = 0;
            bool negative = false;
            // A malformed or too long number fails the whole parse, not just the run.
            if (!Integer(value, negative))
                return false;
            m_runs[m_runsUsed++] =
                static_cast<BYTE>(static_cast<unsigned>(negative ? -value : value) & 0xFFu);
            SkipSpace();
            // Reaching the end before ']' is an unterminated array: give up.
            if (m_p >= m_end)
                return false;
            if (*m_p == ']') {
                ++m_p;
                n->run = &m_runs[first];
                n->runLength = static_cast<int>(m_runsUsed - first);
                isRun = true;
                return true;
            }
            if (*m_p++ != ',')
                return false;
        }
    }
    bool Value(FastNode* n, int depth) {
        if (m_p >= m_end)
            return false;
        switch (*m_p) {
        case 'n':
            n->type = cJSON_NULL;
            return Literal("null", 4);
        case 'f':
            n->type = cJSON_False;
            return Literal("false", 5);
        case 't':
            n->type = cJSON_True;
            // valueint is 1 for true; false and null keep the default 0.
            n->valueint = 1;
            return Literal("true", 4);
        case '"':
            n->type = cJSON_String;
            return (n->valuestring = String()) != nullptr;
        case '[':
        case '{':
            // The depth grows by one per container; past kMaxDepth the parse gives up.
            return depth < kMaxDepth && Container(n, depth + 1);
        default:
            return StartsNumber() && Number(n);
        }
    }
    bool Container(FastNode* n, int depth) {
        const bool object = *m_p++ == '{';
        const char close = object ? '}' : ']';
        n->type = object ? cJSON_Object : cJSON_Array;
        SkipSpace();
        // An empty container gets neither child nor run. CopyBytes then counts zero values and
        // refuses it.
        if (m_p < m_end && *m_p == close) {
            ++m_p;
            return true;
        }
        // Arrays try the compact run form first; only when it rolls back are elements built as
        // nodes.
        if (!object) {
            bool isRun = false;
            if (!Run(n, isRun))
                return false;
            if (isRun)
                return true;
        }
        FastNode* last = nullptr;
        for (;;) {
            FastNode* item = NewNode();
            (last ? last->next : n->child) = item;
            last = item;
            SkipSpace();
            if (object) {
                // Object keys must be plain strings too, or the parse gives up.
                if (!(item->string = String()))
                    return false;
                SkipSpace();
                if (m_p >= m_end || *m_p++ != ':')
                    return false;
                SkipSpace();
            }
            if (!Value(item, depth))
                return false;
            SkipSpace();
            if (m_p >= m_end)
                return false;
            if (*m_p == close) {
                ++m_p;
                return true;
            }
            if (*m_p++ != ',')
                return false;
        }
    }

    char* m_p = nullptr;
    char* m_end = nullptr;
    std::vector<std::unique_ptr<FastNode[]>> m_chunks;
    std::size_t m_used = 0;
    std::unique_ptr<BYTE[]> m_runs;
    std::size_t m_runsUsed = 0;
};

// The decimal texts of 0..255.
const std::array<std::array<char, 4>, 256>& ByteTexts() {
    // Built once on first use. Four bytes fit "255" plus its terminator.
    static const auto texts = [] {
        std::array<std::array<char, 4>, 256> t{};
        for (int v = 0; v < 256; ++v)
            std::snprintf(t[v].data(), 4, "%d", v);
        return t;
    }();
    return texts;
}

// A byte array for printing is one raw item holding the text the formatted printer writes for the
// array of numbers: no heap node, no double formatted and re-read per value, of the 20 000 in a
// document. A tree that is read again without printing takes an array of number items.
cJSON* IntArray(const BYTE* bytes, int count, bool numbers = false) {
    // Real number items, for a tree that is read back through ReadGroup, whose IsNumber test a raw
    // item would fail.
    if (numbers) {
        cJSON* array = cJSON_CreateArray();
        for (int k = 0; k < count; ++k)
            cJSON_AddItemToArray(array, cJSON_CreateNumber(bytes[k]));
        return array;
    }
    // Up to three digits and ", " per value, the brackets and the terminator.
    std::string text(static_cast<std::size_t>(count) * 5 + 2, '\0');
    const auto& texts = ByteTexts();
    char* p = text.data();
    *p++ = '[';
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            *p++ = ',';
            *p++ = ' ';
        }
        // Copies the digits without the terminator; the single closing terminator is written after
        // ']'.
        for (const char* t = texts[bytes[k]].data(); *t; ++t)
            *p++ = *t;
    }
    *p++ = ']';
    *p = '\0';
    return cJSON_CreateRaw(text.data());
}

cJSON* ZeroArray(int count) {
    // count must not exceed 16, the size of this array; every caller passes 16.
    const int zeros[16] = {};
    return cJSON_CreateIntArray(zeros, count);
}

// Copies the first count numbers, each modulo 256; more values are ignored. Fewer refuse the file,
// as does an element that is not a number: the bytes left over would be whatever this session
// happened to hold, so one file would send different records from one run to the next.
template <class N> bool CopyBytes(const N* array, BYTE* dest, int count) {
    if (!IsArray(array))
        return false;
    int k = 0;
    for (const N* v = array->child; v && k < count; v = v->next, ++k) {
        if (!IsNumber(v))
            return false;
        // Worked case: a value of 300 stores 44, and -1 stores 255.
        dest[k] = static_cast<BYTE>(static_cast<unsigned>(v->valueint) & 0xFFu);
    }
    // False when the array ran out first. Values past count were never visited.
    return k == count;
}

// A plain function, preferred over the template for FastNode pointers. It copies a run directly,
// and anything else (non-arrays, empty arrays, arrays with non-number elements) falls through to
// the element walk.
bool CopyBytes(const FastNode* array, BYTE* dest, int count) {
    if (!IsArray(array) || !array->run)
        return CopyBytes<FastNode>(array, dest, count);
    // Same rule as the walk: too few values refuses, and extra values are ignored.
    if (array->runLength < count)
        return false;
    std::memcpy(dest, array->run, static_cast<std::size_t>(count));
    return true;
}

void AddCompany(cJSON* root, const char* name, const std::string (&texts)[JsonPresetHeader::kCompanyKeys]) {
    cJSON* obj = cJSON_AddObjectToObject(root, name);
    // Every key is written, in kCompanyKeyNames order, even when its text is empty.
    for (int k = 0; k < JsonPresetHeader::kCompanyKeys; ++k)
        cJSON_AddStringToObject(obj, JsonPresetHeader::kCompanyKeyNames[k], texts[k].c_str());
}

// Writes the upload time into h, which is m_header for every caller, so the stamp remains in the
// stored header after printing.
void AddHeader(cJSON* root, JsonPresetHeader& h, std::time_t now) {
    std::tm t{};
    localtime_r(&now, &t);
    char stamp[64];
    // Local time, zero-padded as year-month-day hour:minute:second; 64 bytes leave room for any
    // int values.
    std::snprintf(stamp, sizeof stamp, "%4d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    h.info[JsonPresetHeader::kInfoUploadTime] = stamp;
    AddCompany(root, "lmw", h.lmw);
    AddCompany(root, "client", h.client);
    cJSON* info = cJSON_AddObjectToObject(root, "data_info");
    for (int k = 0; k < JsonPresetHeader::kInfoKeys; ++k) {
        const char* key = JsonPresetHeader::kInfoKeyNames[k];
        // The encryption flag is always written as false. The three number keys come from their
        // fields, and every other key comes from h.info.
        if (k == JsonPresetHeader::kInfoEncryptionBool)
            cJSON_AddFalseToObject(info, key);
        else if (k == JsonPresetHeader::kInfoEncryptionByte)
            cJSON_AddNumberToObject(info, key, h.encryptionByte);
        else if (k == JsonPresetHeader::kInfoGroupNum)
            cJSON_AddNumberToObject(info, key, h.groupNum);
        else if (k == JsonPresetHeader::kInfoHeadData)
            cJSON_AddNumberToObject(info, key, h.headData);
        else
            cJSON_AddStringToObject(info, key, h.info[k].c_str());
    }
}

// The live image as written: marker and code set; outputs scrambled while locked, except the
// marker and the lock option.
PresetImage WrittenLiveImage(const PresetRecords& records) {
    // Works on a copy so that ApplyLockMark leaves the caller's records unchanged.
    PresetRecords marked = records;
    marked.ApplyLockMark();
    PresetImage image = marked.live;
    if (marked.locked) {
        BYTE* p = RecordBytes(image);
        // The two marker bytes stay clear, so TakeLiveLock can read the marker before undoing the
        // XOR with the same mask over the same range.
        for (int k = IMAGE_OFS_OUTPUT0; k < IMAGE_SIZE; ++k)
            if (k != IMAGE_OFS_LOCKMARK && k != IMAGE_OFS_LOCKMARK + 1)
                p[k] ^= LOCK_MASK;
    }
    return image;
}

void AddGroupData(cJSON* group, const PresetImage& image, bool numbers = false) {
    // The name is the first kNameBytes of the image record itself.
    cJSON_AddItemToObject(group, "group_name", IntArray(RecordBytes(image), kNameBytes, numbers));
    cJSON* music = cJSON_AddObjectToObject(group, "music");
    cJSON* musicArr = cJSON_AddArrayToObject(music, "music");
    for (const InputRecord& in : image.inputs)
        cJSON_AddItemToArray(musicArr, IntArray(RecordBytes(in), CJsonPreset::kMusicBytes, numbers));
    cJSON* output = cJSON_AddObjectToObject(group, "output");
    cJSON* outArr = cJSON_AddArrayToObject(output, "output");
    for (const OutputRecord& out : image.outputs)
        cJSON_AddItemToArray(outArr, IntArray(RecordBytes(out), kOutputBytes, numbers));
}

void AddSystem(cJSON* parent, const PresetRecords& r) {
    cJSON* sys = cJSON_AddObjectToObject(parent, "system");
    // The speaker map's first 16 bytes go out as "system_spk_type", and bytes 8..15 are also
    // written as "cur_password_data".
    const BYTE* block = RecordBytes(r.speakerMap);
    cJSON_AddItemToObject(sys, "cur_password_data", IntArray(block + 8, 8));
    // The three zero arrays are written but never read back by ReadSystem.
    cJSON_AddItemToObject(sys, "eff_group_name", ZeroArray(16));
    cJSON_AddItemToObject(sys, "out_led", ZeroArray(16));
    cJSON_AddItemToObject(sys, "pc_source_set", IntArray(RecordBytes(r.sourceSet), 8));
    cJSON_AddItemToObject(sys, "sound_delay_field", IntArray(RecordBytes(r.slotTable), kSlotBytes));
    cJSON_AddItemToObject(sys, "system_data", IntArray(RecordBytes(r.systemData), 8));
    cJSON_AddItemToObject(sys, "system_group_name", ZeroArray(16));
    cJSON_AddItemToObject(sys, "system_spk_type", IntArray(block, 16));
}

std::string PrintScrambled(cJSON* root, bool scramble) {
    // A null print gives an empty string, which the Write*File methods turn into FALSE.
    char* text = cJSON_Print(root);
    if (!text)
        return {};
    std::string s(text);
    cJSON_free(text);
    // Every caller passes false and scrambles afterwards in Encode*.
    if (scramble)
        CJsonPreset::Scramble(reinterpret_cast<BYTE*>(s.data()), s.size());
    return s;
}

// ---- Reading ----

template <class N> bool ReadCompany(const N* obj, std::string (&out)[JsonPresetHeader::kCompanyKeys]) {
    // All company keys are required as strings; any missing one refuses the whole header.
    if (!IsObject(obj))
        return false;
    for (int k = 0; k < JsonPresetHeader::kCompanyKeys; ++k) {
        const N* v = Item(obj, JsonPresetHeader::kCompanyKeyNames[k]);
        if (!IsString(v) || !v->valuestring)
            return false;
        out[k] = v->valuestring;
    }
    return true;
}

template <class N> bool ReadHeader(const N* root, JsonPresetHeader& h) {
    // ReadHeader fills h as it goes, so DecodeTree hands it a copy and keeps it only on success.
    if (!ReadCompany(Item(root, "lmw"), h.lmw) || !ReadCompany(Item(root, "client"), h.client))
        return false;
    const N* info = Item(root, "data_info");
    if (!IsObject(info))
        return false;
    for (int k = 0; k < JsonPresetHeader::kInfoKeys; ++k) {
        const N* v = Item(info, JsonPresetHeader::kInfoKeyNames[k]);
        if (k == JsonPresetHeader::kInfoEncryptionBool) {
            if (!IsBool(v))
                return false;
            h.encryptionBool = IsTrue(v);
        } else if (JsonPresetHeader::IsNumberKey(k)) {
            if (!IsNumber(v))
                return false;
            (k == JsonPresetHeader::kInfoEncryptionByte ? h.encryptionByte
             : k == JsonPresetHeader::kInfoGroupNum     ? h.groupNum
                                                        : h.headData) = v->valuedouble;
        } else {
            if (!IsString(v) || !v->valuestring)
                return false;
            h.info[k] = v->valuestring;
        }
    }
    // fileType is required here, but its value is compared only by DecodeTree.
    const N* type = Item(root, "fileType");
    if (!IsString(type) || !type->valuestring)
        return false;
    h.fileType = type->valuestring;
    return true;
}

template <class N> bool ReadGroup(const N* group, PresetImage& image) {
    if (!IsObject(group))
        return false;
    const N* name = Item(group, "group_name");
    // An absent outer object passes null to the outer Item, which the IsArray check below turns
    // into a refusal.
    const N* music = Item(Item(group, "music"), "music");
    const N* output = Item(Item(group, "output"), "output");
    if (!IsArray(name) || !IsArray(music) || !IsArray(output))
        return false;
    if (!CopyBytes(name, RecordBytes(image), kNameBytes))
        return false;
    // Every input and output, for the same reason as every byte of each.
    int i = 0;
    for (const N* a = music->child; a && i < NUM_INPUTS; a = a->next, ++i)
        if (!CopyBytes(a, RecordBytes(image.inputs[i]), CJsonPreset::kMusicBytes))
            return false;
    // Fewer than NUM_INPUTS entries refuses; extra entries are never visited.
    if (i < NUM_INPUTS)
        return false;
    i = 0;
    for (const N* a = output->child; a && i < NUM_OUTPUTS; a = a->next, ++i)
        if (!CopyBytes(a, RecordBytes(image.outputs[i]), kOutputBytes))
            return false;
    return i == NUM_OUTPUTS;
}

template <class N> bool ReadSystem(const N* sys, PresetRecords& r) {
    if (!IsObject(sys))
        return false;
    // Both reads into the speaker map go through this pointer, and their order decides which value
    // survives in bytes 8..15.
    BYTE* block = RecordBytes(r.speakerMap);
    // The && chain stops at the first missing or short key, leaving later records as they were in
    // base.
    return CopyBytes(Item(sys, "cur_password_data"), block + 8, 8) &&
           CopyBytes(Item(sys, "pc_source_set"), RecordBytes(r.sourceSet), 8) &&
           CopyBytes(Item(sys, "sound_delay_field"), RecordBytes(r.slotTable), kSlotBytes) &&
           CopyBytes(Item(sys, "system_data"), RecordBytes(r.systemData), 8) &&
           CopyBytes(Item(sys, "system_spk_type"), block, 16); // overrides cur_password_data
}

// The current preset's lock, after its outputs were copied: any marker but a space is locked.
void TakeLiveLock(PresetRecords& r) {
    // Worked case: an output byte b was written as b ^ LOCK_MASK; XOR again gives b, since the
    // mask cancels itself.
    BYTE* p = RecordBytes(r.live);
    r.locked = p[IMAGE_OFS_LOCKMARK] != LOCK_MARKER_UNLOCKED;
    if (!r.locked)
        return;
    for (int k = IMAGE_OFS_OUTPUT0; k < IMAGE_SIZE; ++k)
        if (k != IMAGE_OFS_LOCKMARK && k != IMAGE_OFS_LOCKMARK + 1)
            p[k] ^= LOCK_MASK;
}

// The part flags reported whenever ReadSystem succeeds, in either kind of file.
constexpr unsigned kSystemParts = PRESET_PART_SOURCE_SET | PRESET_PART_SYSTEM_DATA | PRESET_PART_SPEAKER_MAP |
                                  PRESET_PART_PRESET_NO | PRESET_PART_SLOT_TABLE;

// Checks and reads a parsed document; the header that got past its check is kept in stored.
template <class N>
PresetReadResult DecodeTree(JsonPresetHeader& stored, const N* root, const PresetRecords& base,
                            bool complete) {
    // Every refusal below uses the text for the document kind being read.
    const PresetFileText& refusal = complete ? kTextReadAllPresetsError : kTextReadPresetError;
    if (!IsObject(root))
        return PresetReadResult::Refused(refusal);
    // Reading into a copy leaves stored untouched when the header itself fails.
    JsonPresetHeader header = stored;
    if (!ReadHeader(root, header))
        return PresetReadResult::Refused(refusal);
    stored = header; // kept even when a later check refuses the file
    // A document of the other kind, brand or machine type is refused here, after its header has
    // already been stored.
    if (stored.client[0] != JsonPresetHeader::kClientBrand ||
        stored.info[JsonPresetHeader::kInfoMachineType] != JsonPresetHeader::kMachineType ||
        stored.fileType != (complete ? "complete" : "single"))
        return PresetReadResult::Refused(refusal);

    PresetReadResult r;
    // Fields the document does not carry keep their base values. On refusal a fresh result is
    // returned instead, so partial writes to v never escape.
    r.records = base;
    r.inputBytes = CJsonPreset::kMusicBytes;
    r.micSet = false;
    // Both system records whole ("system_data", "pc_source_set").
    r.systemBytes = 0xFFu;
    r.sourceBytes = 0xFFu;
    PresetRecords& v = r.records;
    if (!complete) {
        const N* body = Item(root, "data");
        if (!IsObject(body) || !ReadGroup(body, v.live) || !ReadSystem(Item(body, "system"), v))
            return PresetReadResult::Refused(refusal);
        TakeLiveLock(v);
        r.parts = PRESET_PART_LIVE | kSystemParts | PRESET_PART_LOCK;
    } else {
        if (!ReadSystem(Item(root, "system"), v))
            return PresetReadResult::Refused(refusal);
        const N* groups = Item(root, "data");
        if (!IsArray(groups))
            return PresetReadResult::Refused(refusal);
        r.parts = kSystemParts;
        r.storedSet = 0;
        int g = 0;
        // Group 0 is the live preset and groups 1..NUM_STORED_PRESETS fill stored[g-1]; groups
        // past those are ignored.
        for (const N* group = groups->child; group && g <= NUM_STORED_PRESETS; group = group->next, ++g) {
            if (!ReadGroup(group, g == 0 ? v.live : v.stored[g - 1]))
                return PresetReadResult::Refused(refusal);
            r.parts |= g == 0 ? PRESET_PART_LIVE | PRESET_PART_LOCK : PRESET_PART_STORED;
            // Worked case: three groups give g = 0, 1, 2, so storedSet = 0b11 for stored presets 0
            // and 1.
            if (g > 0)
                r.storedSet |= 1u << (g - 1);
        }
        // The live preset is sent with every load: without its group it would go out from memory.
        if (g == 0)
            return PresetReadResult::Refused(refusal);
        // Runs only after every group has been copied into v.live.
        TakeLiveLock(v);
    }
    r.ok = true;
    return r;
}

} // namespace

void CJsonPreset::Scramble(BYTE* data, std::size_t size) {
    // kBlockSize is a multiple of 256, so (n - block) & 0xFF equals n mod 256 at every n. Worked
    // case: byte 300 is XORed with 44, and applying it twice restores the data.
    for (std::size_t block = 0; block < size; block += kBlockSize) {
        const std::size_t end = std::min(size, block + kBlockSize);
        for (std::size_t n = block; n < end; ++n)
            data[n] ^= static_cast<BYTE>((n - block) & 0xFF);
    }
}

std::string CJsonPreset::PrintSingle(const PresetRecords& records, std::time_t now) {
    JsonPtr root(cJSON_CreateObject());
    // Stamps the time into m_header before printing it.
    AddHeader(root.get(), m_header, now);
    cJSON* data = cJSON_AddObjectToObject(root.get(), "data");
    // The live image goes out with its marker set and outputs masked when locked; the system
    // records go inside "data".
    AddGroupData(data, WrittenLiveImage(records));
    AddSystem(data, records);
    cJSON_AddStringToObject(root.get(), "fileType", "single");
    return PrintScrambled(root.get(), false);
}

std::string CJsonPreset::PrintComplete(const PresetRecords& records, std::time_t now) {
    JsonPtr root(cJSON_CreateObject());
    AddHeader(root.get(), m_header, now);
    // Key order here is header, fileType, system, data; printing keeps the insertion order.
    cJSON_AddStringToObject(root.get(), "fileType", "complete");
    AddSystem(root.get(), records);
    cJSON* data = cJSON_AddArrayToObject(root.get(), "data");
    cJSON* group = cJSON_CreateObject();
    AddGroupData(group, WrittenLiveImage(records));
    cJSON_AddItemToArray(data, group);
    // Stored images are written as held, without the lock masking used on the live image.
    for (const PresetImage& s : records.stored) {
        group = cJSON_CreateObject();
        AddGroupData(group, s);
        cJSON_AddItemToArray(data, group);
    }
    return PrintScrambled(root.get(), false);
}

std::vector<BYTE> CJsonPreset::EncodeSingle(const PresetRecords& records, std::time_t now) {
    std::string text = PrintSingle(records, now);
    // Scrambles the printed text in place before copying it out as bytes.
    Scramble(reinterpret_cast<BYTE*>(text.data()), text.size());
    return std::vector<BYTE>(text.begin(), text.end());
}

std::vector<BYTE> CJsonPreset::EncodeComplete(const PresetRecords& records, std::time_t now) {
    std::string text = PrintComplete(records, now);
    Scramble(reinterpret_cast<BYTE*>(text.data()), text.size());
    return std::vector<BYTE>(text.begin(), text.end());
}

PresetReadResult CJsonPreset::DecodeSingle(const BYTE* data, std::size_t size, const PresetRecords& base) {
    return Decode(data, size, base, false);
}

PresetReadResult CJsonPreset::DecodeComplete(const BYTE* data, std::size_t size, const PresetRecords& base) {
    return Decode(data, size, base, true);
}

PresetReadResult CJsonPreset::Decode(const BYTE* data, std::size_t size, const PresetRecords& base,
                                     bool complete) {
    if (!data || size == 0)
        return PresetReadResult::Refused(complete ? kTextReadAllPresetsError : kTextReadPresetError);
    // The copy is needed because FastJson writes terminators into the text it parses.
    std::string text(reinterpret_cast<const char*>(data), size);
    Scramble(reinterpret_cast<BYTE*>(text.data()), text.size());
    {
        // The scope holds fast's nodes and runs, which the tree points into, for exactly as long
        // as DecodeTree reads them.
        FastJson fast;
        if (const FastNode* root = fast.Parse(text.data()))
            return DecodeTree(m_header, root, base, complete);
    }
    // Not in the plain form: cJSON decides, on the text as it was.
    text.assign(reinterpret_cast<const char*>(data), size);
    Scramble(reinterpret_cast<BYTE*>(text.data()), text.size());
    // Invalid JSON gives a null root, which DecodeTree refuses at its IsObject check.
    JsonPtr root(cJSON_Parse(text.c_str()));
    return DecodeTree(m_header, root.get(), base, complete);
}

void CJsonPreset::BuildCurrentGroup(cJSON* array, const PresetRecords& records) const {
    // A non-array argument adds nothing.
    if (!cJSON_IsArray(array))
        return;
    cJSON* group = cJSON_CreateObject();
    // true builds number items rather than raw text, so the group can be read back through
    // ReadGroup.
    AddGroupData(group, WrittenLiveImage(records), true);
    cJSON_AddItemToArray(array, group);
}

PresetReadResult CJsonPreset::ParseCurrentGroup(const cJSON* array, int group,
                                                const PresetRecords& base) const {
    // A negative index or a non-array gives null and so a refusal; cJSON_GetArrayItem gives null
    // past the end.
    const cJSON* item = cJSON_IsArray(array) && group >= 0 ? cJSON_GetArrayItem(array, group) : nullptr;
    PresetReadResult r;
    r.records = base;
    PresetRecords& v = r.records;
    if (!item || !ReadGroup(item, v.live))
        return PresetReadResult::Refused(kTextReadPresetError);
    r.parts = PRESET_PART_LIVE | PRESET_PART_LOCK;
    // "system" is optional inside the group. When present it must be complete, and it adds the
    // system part flags.
    if (const cJSON* sys = Item(item, "system")) {
        if (!ReadSystem(sys, v))
            return PresetReadResult::Refused(kTextReadPresetError);
        r.parts |= kSystemParts;
    }
    TakeLiveLock(v);
    r.ok = true;
    return r;
}

BOOL CJsonPreset::WriteSingleFile(const CString& path, const PresetRecords& records) {
    const std::vector<BYTE> bytes = EncodeSingle(records, std::time(nullptr));
    // An empty encoding returns FALSE without touching the file.
    return !bytes.empty() && CPresetFileIo::WriteFileAtomic(path, bytes);
}

BOOL CJsonPreset::WriteCompleteFile(const CString& path, const PresetRecords& records) {
    const std::vector<BYTE> bytes = EncodeComplete(records, std::time(nullptr));
    return !bytes.empty() && CPresetFileIo::WriteFileAtomic(path, bytes);
}

PresetReadResult CJsonPreset::ReadSingleFile(const CString& path, const PresetRecords& base) {
    std::vector<BYTE> bytes;
    // kMaxFileSize bounds the read; any read failure gives the kind's refusal without parsing.
    if (!CPresetFileIo::ReadWholeFile(path, bytes, kMaxFileSize))
        return PresetReadResult::Refused(kTextReadPresetError);
    return DecodeSingle(bytes.data(), bytes.size(), base);
}

PresetReadResult CJsonPreset::ReadCompleteFile(const CString& path, const PresetRecords& base) {
    std::vector<BYTE> bytes;
    if (!CPresetFileIo::ReadWholeFile(path, bytes, kMaxFileSize))
        return PresetReadResult::Refused(kTextReadAllPresetsError);
    return DecodeComplete(bytes.data(), bytes.size(), base);
}
