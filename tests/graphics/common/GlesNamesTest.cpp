// The constant and function tables against the Khronos headers installed on this machine, and the name
// look-ups at their edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/common/GlesNames.h"
#include "tests/graphics/common/GlesHeaders.h"

namespace {

using Qel::Graphics::GlesFn;
using Qel::Graphics::GlesGetConstantName;
using Qel::Graphics::GlesGetErrorName;
using Qel::Graphics::GlesGetFunctionName;
using Qel::Graphics::GlesGetFunctionParams;

// Ids run from 0 to Count - 1, so this is both the number of functions and the bound for loops
// over them.
constexpr int kFunctionCount = static_cast<int>(GlesFn::Count);

// Turns a null result into the text "(null)", so that a value without a name can sit in the same
// table of expected strings; a std::string must not be built from a null pointer.
std::string Name(uint32_t value) {
    const char* name = GlesGetConstantName(value);
    return name ? name : "(null)";
}

TEST(GlesNames, ConstantNamesAtTheirEdges) {
    const struct {
        uint32_t value;
        const char* name;
    } cases[] = {
        {0x0DE1, "GL_TEXTURE_2D"},
        {0, "GL_ZERO"},  // not GL_POINTS, GL_FALSE, GL_NO_ERROR or GL_NONE
        {1, "GL_ONE"},   // not GL_LINES or GL_TRUE
        {0x0104, "GL_ADD"},
        {0x1702, "GL_TEXTURE"},
        {0x1901, "GL_STENCIL_INDEX"},
        {0x8DFD, "GL_MAX_FRAGMENT_UNIFORM_VECTORS"},
        {0x0003, "GL_LINE_STRIP"},
        {0x0007, "(null)"},  // below the table's end without a name
        {0x8FFE, "(null)"},
        {0x8FFF, "(null)"},  // the table's end and beyond
        {0x9000, "(null)"},
        {0xFFFFFFFF, "(null)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Name(c.value), c.name) << std::hex << c.value;
}

TEST(GlesNames, ErrorNamesAndTheSharedBufferForUnknownCodes) {
    EXPECT_STREQ(GlesGetErrorName(0), "GL_NO_ERROR");
    EXPECT_STREQ(GlesGetErrorName(0x0502), "GL_INVALID_OPERATION");
    EXPECT_STREQ(GlesGetErrorName(0x0506), "GL_INVALID_FRAMEBUFFER_OPERATION");
    // The pointer is kept on purpose, not the text. Both unknown codes must come back at this one
    // address, so after the next call it reads "ERROR(0xFFFFFFFF)". A caller that needs two such
    // names at once has to copy the first.
    const char* unknown = GlesGetErrorName(0x1234);
    EXPECT_STREQ(unknown, "ERROR(0x1234)");
    EXPECT_EQ(GlesGetErrorName(0xFFFFFFFF), unknown);  // the next unknown code overwrites it
    EXPECT_STREQ(unknown, "ERROR(0xFFFFFFFF)");
    EXPECT_STREQ(GlesGetErrorName(0xABCDEF), "ERROR(0xABCDEF)");
}

TEST(GlesNames, FunctionRowsAtTheirEdges) {
    EXPECT_STREQ(GlesGetFunctionName(GlesFn::glActiveTexture), "glActiveTexture");
    // The numeric ids are pinned here because other tests use them bare. A row inserted in the
    // middle shifts the ids after it, and with them kTellingRows and the ranges 0 to 143 and 200
    // to 283 below.
    EXPECT_EQ(static_cast<int>(GlesFn::glActiveTexture), 0);
    EXPECT_STREQ(GlesGetFunctionName(static_cast<GlesFn>(332)), "glEndTilingQCOM");
    EXPECT_STREQ(GlesGetFunctionParams(static_cast<GlesFn>(332)), "preserveMask=@bi");
    EXPECT_STREQ(GlesGetFunctionName(static_cast<GlesFn>(39)), "glFinish");
    EXPECT_STREQ(GlesGetFunctionParams(GlesFn::glFinish), "");
    EXPECT_STREQ(GlesGetFunctionParams(GlesFn::glBindBuffer), "target=@en, buffer=@ui");
    EXPECT_EQ(kFunctionCount, 333);
    EXPECT_STREQ(GlesGetFunctionName(GlesFn::Count), "Count");
    EXPECT_EQ(static_cast<int>(GlesFn::glAttachShader), 200);
    EXPECT_EQ(static_cast<int>(GlesFn::glGetProgramBinaryOES), 284);
}

// The table keeps one name per value; the headers of today no longer define these.
const std::set<std::string> kNamesTheHeadersLack = {"GL_STENCIL_INDEX"};

TEST(GlesNamesAgainstHeaders, EveryConstantHasTheHeadersValueAndSitsAtIt) {
    const GlesHeaders::Headers& headers = GlesHeaders::Read();
    ASSERT_TRUE(headers.complete) << "the GLES headers are not installed";
    const Qel::Graphics::GlesConstant* list = Qel::Graphics::GlesGetConstantList();
    // Missing names are gathered and compared as a whole set, so the test fails both when a
    // further name is missing and when a listed exception turns up in the headers again.
    std::set<std::string> lacking;
    int inHeaders = 0;
    for (int i = 0; i < Qel::Graphics::kGlesConstantCount; ++i) {
        const auto& c = list[i];
        if (i > 0) {
            // Strictly less, so the list must be sorted and hold no value twice.
            EXPECT_LT(list[i - 1].value, c.value) << c.name;
        }
        // A round trip: looking up the listed value must lead back to the listed name.
        EXPECT_EQ(Name(c.value), c.name);
        auto found = headers.constants.find(c.name);
        if (found == headers.constants.end()) {
            lacking.insert(c.name);
            continue;
        }
        ++inHeaders;
        EXPECT_EQ(found->second, c.value) << c.name;
    }
    EXPECT_EQ(lacking, kNamesTheHeadersLack);
    EXPECT_EQ(inHeaders, 465);
    int named = 0;
    // Counts the values in the whole table range that have a name. The 465 constants found in the
    // headers and the one they lack make 466, so the look-up gives no name beyond those in the
    // list.
    for (uint32_t v = 0; v < Qel::Graphics::kGlesConstantTableSize; ++v) named += GlesGetConstantName(v) != nullptr;
    EXPECT_EQ(named, 466);
}

// One item of a descriptor: "buffer=@ui" becomes name "buffer" and code "ui". A count or star
// stays in the code, so "m=@16fl" gives "16fl".
struct Param {
    std::string name;
    std::string code;
};

std::vector<Param> Descriptor(GlesFn fn) {
    std::vector<Param> params;
    // An empty descriptor, as glFinish has, makes the first getline fail and leaves the list
    // empty.
    std::stringstream list(GlesGetFunctionParams(fn));
    std::string item;
    while (std::getline(list, item, ',')) {
        item = GlesHeaders::Trim(item);
        const size_t eq = item.find("=@");
        // Skips the two characters "=@". An item without them keeps its whole text as the name and
        // gets an empty code, which matches no declared type.
        params.push_back({item.substr(0, eq), eq == std::string::npos ? "" : item.substr(eq + 2)});
    }
    return params;
}

// The code that a parameter's declared type calls for.
std::string CodeOfDeclaration(const std::string& declaration) {
    static const std::map<std::string, std::string> kCodes = {
        {"GLenum", "en"},        {"GLboolean", "bo"}, {"GLbitfield", "bi"}, {"GLubyte", "ub"},    {"GLshort", "sh"},
        {"GLint", "in"},         {"GLsizei", "si"},   {"GLuint", "ui"},     {"GLfloat", "fl"},    {"GLclampf", "cf"},
        {"GLfixed", "fx"},       {"GLclampx", "cx"},  {"GLintptr", "li"},   {"GLsizeiptr", "li"}, {"GLchar", "ch"},
        {"GLeglImageOES", "pt"}, {"void", "pt"},
    };
    std::string spaced;
    // Stars are set apart by blanks so that they become words of their own: "const GLchar *name"
    // splits into "const", "GLchar", "*" and "name".
    for (char c : declaration) spaced += c == '*' ? std::string(" * ") : std::string(1, c);
    std::stringstream tokens(spaced);
    std::vector<std::string> words;
    for (std::string w; tokens >> w;) words.push_back(w);
    // Must be read before the next line removes every "const": it is what tells an input string
    // from an output buffer. The declaration must not be empty, which holds for those that
    // GlesHeaders::Read stores.
    const bool leadingConst = words.front() == "const";
    words.erase(std::remove(words.begin(), words.end(), "const"), words.end());
    const int pointers = static_cast<int>(std::count(words.begin(), words.end(), "*"));
    const std::string& base = words.front();
    // An unlisted type yields "?" and its name, which equals no code, so the failure message shows
    // the type to add.
    const std::string code = kCodes.count(base) ? kCodes.at(base) : "?" + base;
    if (pointers == 0) return code;
    if (base == "void") return pointers == 1 ? "pt" : "*pt";
    // "const GLchar *name" gives "sz", "GLchar *name" gives "*ch", and a pointer to string
    // pointers gives "*sz". Other types fall through to the last line, where "const GLfloat *v"
    // gives "*fl".
    if (base == "GLchar") return pointers == 1 ? (leadingConst ? "sz" : "*ch") : "*sz";
    return "*" + code;
}

// The rows whose descriptors depart from the rule: fixed element counts, enumerants in integer, float or fixed
// form, letter names and the like.
const std::set<int> kTellingRows = {
    2,   10,  12,  15,  16,  32,  50,  55,  62,  85,  86,  93,  94,  117, 126, 127, 128, 129,
    130, 131, 132, 133, 134, 135, 136, 137, 138, 151, 153, 175, 180, 194, 197, 198, 199, 224,
    225, 230, 233, 235, 241, 250, 255, 257, 259, 261, 263, 265, 267, 269, 276, 278, 280, 282,
    284, 294, 295, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 316, 326, 330, 331, 332,
};

TEST(GlesNamesAgainstHeaders, EveryFunctionIsDeclaredWithItsDescriptorsParameters) {
    const GlesHeaders::Headers& headers = GlesHeaders::Read();
    ASSERT_TRUE(headers.complete) << "the GLES headers are not installed";
    int checkedCodes = 0;
    for (int id = 0; id < kFunctionCount; ++id) {
        const GlesFn fn = static_cast<GlesFn>(id);
        const std::string name = GlesGetFunctionName(fn);
        SCOPED_TRACE(std::to_string(id) + " " + name);
        auto found = headers.functions.find(name);
        // An assertion and not an expectation, because the iterator is dereferenced next. The size
        // check after it likewise keeps the index in the loop below within both lists.
        ASSERT_NE(found, headers.functions.end());
        const std::vector<Param> params = Descriptor(fn);
        ASSERT_EQ(params.size(), found->second.params.size());
        // These rows skip the comparison of codes, but their name and number of parameters have
        // been checked by now.
        if (kTellingRows.count(id)) continue;
        for (size_t i = 0; i < params.size(); ++i) {
            std::string want = CodeOfDeclaration(found->second.params[i]);
            // Older headers declared these clamped; today's say GLfloat and GLfixed.
            if ((want == "fl" && params[i].code == "cf") || (want == "fx" && params[i].code == "cx"))
                want = params[i].code;
            EXPECT_EQ(params[i].code, want) << found->second.params[i];
            ++checkedCodes;
        }
    }
    // Guards against a test that passes because nearly everything was skipped.
    EXPECT_GT(checkedCodes, 600);
}

TEST(GlesNamesAgainstHeaders, IdentifierRangesFollowTheHeaders) {
    const GlesHeaders::Headers& headers = GlesHeaders::Read();
    ASSERT_TRUE(headers.complete) << "the GLES headers are not installed";
    std::vector<std::string> gl1 = headers.order.at("/usr/include/GLES/gl.h");
    // This function has id 144, just past the core range of 0 to 143, so it is taken out here and
    // checked by itself below.
    gl1.erase(std::remove(gl1.begin(), gl1.end(), "glPointSizePointerOES"), gl1.end());
    std::set<std::string> core1;
    for (int id = 0; id < 144; ++id) core1.insert(GlesGetFunctionName(static_cast<GlesFn>(id)));
    // Compared as sets, so the ids may follow another order than the header. The size of 144 then
    // shows that no name occurs twice in the range.
    EXPECT_EQ(core1, std::set<std::string>(gl1.begin(), gl1.end()));
    EXPECT_EQ(core1.size(), 144u);
    EXPECT_STREQ(GlesGetFunctionName(static_cast<GlesFn>(144)), "glPointSizePointerOES");

    const std::set<std::string> gl1All(headers.order.at("/usr/include/GLES/gl.h").begin(),
                                       headers.order.at("/usr/include/GLES/gl.h").end());
    std::vector<std::string> added;
    for (const std::string& f : headers.order.at("/usr/include/GLES2/gl2.h"))
        if (!gl1All.count(f)) added.push_back(f);
    std::vector<std::string> ids200;
    for (int id = 200; id < 284; ++id) ids200.push_back(GlesGetFunctionName(static_cast<GlesFn>(id)));
    // Compared as vectors, so unlike the first range the ids from 200 to 283 must follow gl2.h in
    // its order, leaving out the functions that gl.h declares too.
    EXPECT_EQ(ids200, added);
    EXPECT_EQ(added.size(), 84u);
}

}  // namespace
