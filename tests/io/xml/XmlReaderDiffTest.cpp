// The node stream against libxml2's xmlTextReader (XML 1.0 names, no network, no DTD loading) on well-formed
// documents: generated ones with every node kind, namespaces, references and line-break mixes, and hand-written
// edge cases, each read in UTF-8 and in UTF-16LE and UTF-16BE with a byte-order mark (converted by iconv).
//
// Both node streams are brought to one form before they are compared:
//   - adjacent text, CDATA and white-space nodes are merged into one text node;
//   - empty text and text outside the root element are dropped (libxml2 reports neither);
//   - xmlns attributes are dropped (the reader turns them into namespace declarations);
//   - a DOCTYPE is named by its root name, and an empty namespace name counts as none;
//   - line breaks in libxml2's CDATA values are folded to line feeds: its reader, unlike its parser, hands out
//     CDATA sections with their carriage returns.
// Each record holds the node's kind, name, value, depth, empty flag, attributes and namespace.
#include <gtest/gtest.h>
#include <libxml/xmlreader.h>

#include <random>
#include <string>
#include <vector>

#include "io/xml/XmlReader.h"
#include "tests/io/xml/XmlTestSupport.h"

using Qel::XML::XmlReader;

namespace {

// One node in the form shared by OursOf and Libxml2Of. Fields that a node kind has no use for keep
// their defaults on both sides, so they compare equal; kind has no default and is set before a
// record is added.
struct Record {
    char kind;  // E element, / end tag, T text, C comment, P instruction, D doctype
    std::string name, value;
    int depth = 0;
    bool empty = false;
    // Each attribute adds "name=value;" in the order it is read, so two readers that report the
    // same attributes in a different order count as different.
    std::string attributes;
    std::string ns;

    // A field added to Record has to be added here and in Show as well: this decides whether two
    // streams match, while Compare searches for the first difference in the Show texts.
    bool operator==(const Record& o) const {
        return kind == o.kind && name == o.name && value == o.value && depth == o.depth && empty == o.empty &&
               attributes == o.attributes && ns == o.ns;
    }
};

std::string Show(const Record& r) {
    return std::string(1, r.kind) + " " + r.name + " [" + r.value + "] d" + std::to_string(r.depth) +
           (r.empty ? " empty" : "") + " {" + r.attributes + "} ns=" + r.ns;
}

// The search for "xmlns:" is anchored at position 0, so "xmlns" and "xmlns:p" match while "xmlnsx"
// and "p:xmlns" stay ordinary attributes.
bool IsXmlns(const std::string& name) {
    return name == "xmlns" || name.rfind("xmlns:", 0) == 0;
}

// Text joins the previous record only if that is text at the same depth. "a<![CDATA[b]]>c" thus
// becomes one record "abc", however a reader splits it. A node skipped by the callers' default
// cases leaves no record and so does not part two texts.
void Add(std::vector<Record>& out, Record r) {
    if (r.kind == 'T' && !out.empty() && out.back().kind == 'T' && out.back().depth == r.depth) {
        out.back().value += r.value;
        return;
    }
    out.push_back(std::move(r));
}

// Runs after Add has merged everything: an empty CDATA section beside text has already vanished
// into it, and only text that is empty as a whole is left to drop. A section that stands alone, as
// in "<r><![CDATA[]]></r>", leaves no record.
std::vector<Record> Normalize(std::vector<Record> in) {
    std::vector<Record> out;
    for (Record& r : in) {
        if (r.kind == 'T' && (r.value.empty() || r.depth == 0)) continue;
        out.push_back(std::move(r));
    }
    return out;
}

// Writes to error only on failure, so the caller passes in an empty string and tests it
// afterwards. The records read before a failure are still returned, which lets Compare show how
// far the reader came.
std::vector<Record> OursOf(const std::string& bytes, std::string* error) {
    XmlReader r;
    r.SetOptions(XmlReader::kReportComments | XmlReader::kReportProcessingInstructions | XmlReader::kReportDocType);
    // No encoding is named, so the reader has to find it from the bytes; the UTF-16 readings
    // depend on that.
    r.PushInputBuffer(bytes.data(), bytes.size(), XmlReader::kReadEncodingUnknown, "doc.xml");
    std::vector<Record> out;
    while (r.Read()) {
        Record rec;
        rec.depth = r.GetDepth();
        switch (r.GetNodeType()) {
            case XmlReader::kElement:
                rec.kind = 'E';
                rec.name = r.GetName();
                rec.empty = r.IsEmptyElement();
                for (int i = 0; i < r.GetAttributeCount(); ++i)
                    rec.attributes += std::string(r.GetAttributeName(i)) + "=" + r.GetAttributeValue(i) + ";";
                // A null namespace becomes an empty string, the same form that Str gives for
                // libxml2.
                rec.ns = r.GetNamespaceURI() ? r.GetNamespaceURI() : "";
                break;
            case XmlReader::kEndElement:
                rec.kind = '/';
                rec.name = r.GetName();
                rec.ns = r.GetNamespaceURI() ? r.GetNamespaceURI() : "";
                break;
            case XmlReader::kCharacterData:
                rec.kind = 'T';
                rec.value.assign(r.GetValue(), r.GetValueLength());
                break;
            case XmlReader::kComment:
                rec.kind = 'C';
                rec.value.assign(r.GetValue(), r.GetValueLength());
                break;
            case XmlReader::kProcessingInstruction:
                rec.kind = 'P';
                rec.name = r.GetName();
                rec.value = r.GetValue();
                break;
            case XmlReader::kDocTypeDecl:
                rec.kind = 'D';
                rec.name = r.GetDocTypeName();
                break;
            default:
                // This continues the while loop, not the switch, so a node of another kind never
                // reaches Add with an unset kind.
                continue;
        }
        Add(out, std::move(rec));
    }
    // Read returns false at the end of the document as well as on an error; only the result code
    // tells the two apart.
    if (r.GetResultCode() != XmlReader::kSuccess)
        *error = "reader: " + std::string(GetXmlReaderResultString(r.GetResultCode())) + " at line " +
                 std::to_string(r.GetLineNumber() + 1);
    return Normalize(std::move(out));
}

// Turns libxml2's null for a missing name, value or namespace into an empty string. Its strings
// are UTF-8 whatever the encoding of the input, so they compare directly with the reader's.
std::string Str(const xmlChar* s) {
    return s ? reinterpret_cast<const char*>(s) : "";
}

// CR LF and a lone CR each give one line feed, as XML's line-break rule asks. "\r\r\n\n" gives
// three: the first CR alone, the second together with its LF, then the last LF.
std::string FoldLineBreaks(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r') {
            out += s[i];
            continue;
        }
        out += '\n';
        if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    }
    return out;
}

std::vector<Record> Libxml2Of(const std::string& bytes, std::string* error) {
    std::vector<Record> out;
    // XML_PARSE_OLD10 selects the name rules from before the fifth edition of XML 1.0, which the
    // reader's name classes follow too. Entity substitution and DTD loading are not asked for, and
    // the last two flags keep libxml2 from printing messages.
    xmlTextReaderPtr r =
        xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), "doc.xml", nullptr,
                           XML_PARSE_OLD10 | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!r) {
        *error = "libxml2: no reader";
        return out;
    }
    int status;
    // The read returns 1 for a node, 0 at the end and a negative value on an error, so the status
    // that ends the loop is kept for the check after it.
    while ((status = xmlTextReaderRead(r)) == 1) {
        Record rec;
        rec.depth = xmlTextReaderDepth(r);
        switch (xmlTextReaderNodeType(r)) {
            case XML_READER_TYPE_ELEMENT: {
                rec.kind = 'E';
                rec.name = Str(xmlTextReaderConstName(r));
                rec.empty = xmlTextReaderIsEmptyElement(r) == 1;
                rec.ns = Str(xmlTextReaderConstNamespaceUri(r));
                // This moves the reader off the element, so the element's name, empty flag and
                // namespace are taken first and its position is restored afterwards. The walk also
                // visits namespace declarations, hence the filter.
                while (xmlTextReaderMoveToNextAttribute(r) == 1) {
                    const std::string name = Str(xmlTextReaderConstName(r));
                    if (!IsXmlns(name)) rec.attributes += name + "=" + Str(xmlTextReaderConstValue(r)) + ";";
                }
                xmlTextReaderMoveToElement(r);
                break;
            }
            case XML_READER_TYPE_END_ELEMENT:
                rec.kind = '/';
                rec.name = Str(xmlTextReaderConstName(r));
                rec.ns = Str(xmlTextReaderConstNamespaceUri(r));
                break;
            case XML_READER_TYPE_CDATA:
                rec.kind = 'T';
                rec.value = FoldLineBreaks(Str(xmlTextReaderConstValue(r)));
                break;
            // These values are not folded: the parser has already normalized their line breaks, so
            // a carriage return still in them came from "&#13;" and has to survive the comparison.
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
                rec.kind = 'T';
                rec.value = Str(xmlTextReaderConstValue(r));
                break;
            case XML_READER_TYPE_COMMENT:
                rec.kind = 'C';
                rec.value = Str(xmlTextReaderConstValue(r));
                break;
            case XML_READER_TYPE_PROCESSING_INSTRUCTION:
                rec.kind = 'P';
                rec.name = Str(xmlTextReaderConstName(r));
                rec.value = Str(xmlTextReaderConstValue(r));
                break;
            case XML_READER_TYPE_DOCUMENT_TYPE:
                rec.kind = 'D';
                rec.name = Str(xmlTextReaderConstName(r));
                break;
            default:
                continue;
        }
        Add(out, std::move(rec));
    }
    if (status != 0) *error = "libxml2 refused the document";
    xmlFreeTextReader(r);
    return Normalize(std::move(out));
}

// Random well-formed documents.
class Generator {
public:
    // The standard fixes the sequence std::mt19937 gives for a seed, so the seed in a failure
    // message is enough to make the same document again.
    explicit Generator(uint32_t seed) : mRng(seed) {}

    // Every random choice is a statement of its own, so all compilers make the same documents.
    std::string Body() {
        // Prefixes and URI numbers start afresh for each document, but the random sequence runs
        // on, so a second call on one generator makes another document.
        mNamespaces.clear();
        mNextUri = 0;
        std::string s;
        // Drawn before the prolog because the DOCTYPE and the root tag share it. Element may still
        // put a prefix before it in the tag; that breaks only validity, which neither side checks.
        const std::string root = Name();
        // No XML declaration is made here, since it has to stand at the very start of a document;
        // the test puts one in front of the finished body.
        if (Chance(3)) {
            s += Comment();
            s += Space();
        }
        if (Chance(3)) {
            s += Pi();
            s += Space();
        }
        if (Chance(2)) {
            s += "<!DOCTYPE " + root;
            switch (Pick(3)) {
                case 0:
                    s += " SYSTEM \"" + root + ".dtd\"";
                    break;
                case 1:
                    s += " PUBLIC \"-//Quorvane//Cards//EN\" 'cards.dtd'";
                    break;
                default:
                    // The entity declared here is never referred to: Text writes predefined
                    // entities and character references only, so no generated document needs the
                    // DTD to be read.
                    s += " [\n  <!ELEMENT " + root + " ANY>\n  <!ENTITY unused \"x\">\n]";
                    break;
            }
            s += ">";
            s += Space();
        }
        s += Element(root, 0);
        if (Chance(2)) {
            s += Space();
            s += "<!--tail-->";
        }
        if (Chance(3)) {
            s += Space();
            s += Pi();
        }
        s += Space();
        return s;
    }

private:
    // Gives 0 to n - 1, and n must be above zero. The plain remainder is used because the results
    // of the standard distributions differ between libraries.
    int Pick(int n) { return static_cast<int>(mRng() % static_cast<uint32_t>(n)); }
    // True about once in n draws, so a larger n makes the case rarer.
    bool Chance(int n) { return Pick(n) == 0; }

    // A start followed by up to three further characters. Digits, ".", "-", the middle dot and the
    // combining mark stand only in the second table because they may not begin a name. No piece
    // holds a colon, and none can spell "xmlns", so prefixes come from Element alone. The
    // arguments of Pick must equal the table lengths.
    std::string Name() {
        static const char* const starts[] = {"a",        "b",        "card",     "Deed",         "_u",          "x",
                                             "\xC3\xA9", "\xCE\xB1", "\xD0\xB4", "\xE6\x9D\xB1", "\xEA\xB0\x80"};
        static const char* const rest[] = {"a", "Z", "0", "9", ".", "-", "_", "\xC2\xB7", "\xCC\x81", "\xD9\xA1", "q"};
        std::string n = starts[Pick(11)];
        for (int i = Pick(4); i > 0; --i) {
            const char* next = rest[Pick(11)];
            n += next;
        }
        return n;
    }

    std::string Space() {
        static const char* const spaces[] = {"", "\n", "\r\n", " ", "\r", "\n\t "};
        return spaces[Pick(6)];
    }

    // Text for character data (markup-free), or for an attribute value quoted with the given quote.
    std::string Text(bool attribute, bool references, char quote = '"') {
        static const char* const plain[] = {"card",
                                            " ",
                                            "Go",
                                            "200",
                                            "caf\xC3\xA9",
                                            "\xE2\x82\xAC",
                                            "\xE6\x9D\xB1\xE4\xBA\xAC",
                                            "\xF0\x9F\x8E\xB2",
                                            ">",
                                            "]",
                                            "?",
                                            "-",
                                            "=",
                                            "/"};
        static const char* const breaks[] = {"\n", "\r\n", "\r", "\t", "\r\r\n\n"};
        static const char* const refs[] = {"&amp;", "&lt;",     "&gt;",      "&quot;",    "&apos;",
                                           "&#65;", "&#x20AC;", "&#128512;", "&#x1f600;", "&#9;",
                                           "&#10;", "&#13;",    "&#x10FFFF;"};
        std::string s;
        for (int i = Pick(8); i > 0; --i) {
            // 0 to 5 add plain text, 6 and 7 a line break outside attributes, and the remaining
            // values a reference if allowed. Raw line breaks stay out of attribute values, where
            // XML would turn them into spaces. With references off, as for comments, instructions
            // and CDATA, 8 and 9 add nothing.
            const int k = Pick(10);
            if (k < 6)
                s += plain[Pick(14)];
            else if (k < 8 && !attribute)
                s += breaks[Pick(5)];
            else if (references)
                s += refs[Pick(13)];
            else if (attribute)
                s += quote == '"' ? "'" : "\"";
        }
        // "]]>" may not appear in text, also where two texts meet.
        for (size_t p; (p = s.find("]]>")) != std::string::npos;) s.replace(p, 3, "]] >");
        // Without the full stop, a text ending in "]]" followed by one starting with ">" would
        // form the forbidden sequence across the join, where the loop above cannot see it.
        if (!s.empty() && s.back() == ']') s += '.';
        return s;
    }

    std::string Pi() {
        static const char* const targets[] = {"pi", "layout", "render-hint", "x1"};
        std::string data = Text(false, false);
        for (size_t p; (p = data.find("?>")) != std::string::npos;) data.replace(p, 2, "? >");
        const char* target = targets[Pick(4)];
        std::string s = std::string("<?") + target;
        // Data needs a space after the target, or it would run into the name. Without data the
        // space is optional, and both spellings are made.
        if (!data.empty() || Chance(2)) s += " " + data;
        return s + "?>";
    }

    std::string Comment() {
        std::string c = Text(false, false);
        // A comment may not hold "--", so the second hyphen becomes a space: "---" turns into "-
        // -". The next line handles a hyphen at the end, which would otherwise give "--->".
        for (size_t p; (p = c.find("--")) != std::string::npos;) c.replace(p, 2, "- ");
        if (!c.empty() && c.back() == '-') c += ' ';
        return "<!--" + c + "-->";
    }

    std::string CData() {
        std::string c = Text(false, false);
        // Markup and a reference inside a section have to arrive as literal characters.
        if (Chance(2)) c += "<b>&amp;";
        // A last bracket makes the section end in "]]]>": the first bracket belongs to the value
        // and the other three characters close it.
        if (Chance(3)) c += "]";
        for (size_t p; (p = c.find("]]>")) != std::string::npos;) c.replace(p, 3, "]] >");
        return "<![CDATA[" + c + "]]>";
    }

    std::string Element(const std::string& name, int depth) {
        // Namespace declarations bind a fresh URI each, so prefixed attributes never clash.
        std::string qualified = name;
        std::string attributes;
        // The number of prefixes in scope outside this element. Both exits cut the list back to
        // it, or later siblings could use a prefix that is no longer declared.
        const size_t scope = mNamespaces.size();
        if (Chance(4)) attributes += " xmlns=\"urn:quorvane:" + std::to_string(mNextUri++) + "\"";
        if (Chance(4)) {
            // With three names to choose from, an inner element often declares an outer prefix
            // again, so the readers must let the inner binding win.
            const std::string prefix = "p" + std::to_string(Pick(3));
            attributes += " xmlns:" + prefix + "='urn:quorvane:" + std::to_string(mNextUri++) + "'";
            mNamespaces.push_back(prefix);
        }
        // The prefix may be one declared by this very tag, so a reader cannot resolve the
        // element's name before it has seen all the attributes.
        if (!mNamespaces.empty() && Chance(3))
            qualified = mNamespaces[Pick(static_cast<int>(mNamespaces.size()))] + ":" + name;
        std::vector<std::string> used;
        for (int i = Pick(4); i > 0; --i) {
            std::string a = Name();
            if (!mNamespaces.empty() && Chance(4)) a = mNamespaces.back() + ":" + a;
            bool seen = false;
            for (const auto& u : used) seen = seen || u == a;
            // A name may occur only once in a tag, so a repeated one is left out and the element
            // gets fewer attributes. Comparing the written names is enough, as different prefixes
            // have different URIs.
            if (seen) continue;
            used.push_back(a);
            const char quote = Chance(2) ? '"' : '\'';
            attributes += Chance(3) ? "\n  " : " ";
            attributes += a;
            attributes += Chance(4) ? " = " : "=";
            attributes += quote + Text(true, true, quote) + quote;
        }
        std::string s = "<" + qualified + attributes;
        if (Chance(5)) s += " ";
        // Elements at depth 7 are always empty, which bounds the recursion to eight levels.
        if (depth > 6 || Chance(5)) {
            mNamespaces.resize(scope);
            return s + "/>";
        }
        s += ">";
        for (int i = Pick(9); i > 0; --i) {
            // Text, CDATA and white space can follow one another directly, which gives Add
            // something to merge. Two of the seven values make a child element.
            switch (Pick(7)) {
                case 0:
                case 1:
                    s += Element(Name(), depth + 1);
                    break;
                case 2:
                    s += Text(false, true);
                    break;
                case 3:
                    s += CData();
                    break;
                case 4:
                    s += Comment();
                    break;
                case 5:
                    s += Pi();
                    break;
                default:
                    s += Space();
                    break;
            }
        }
        mNamespaces.resize(scope);
        return s + "</" + qualified + ">";
    }

    std::mt19937 mRng;
    // The declared prefixes in scope, innermost last; a prefix declared again appears twice.
    std::vector<std::string> mNamespaces;
    int mNextUri = 0;
};

// Some of the results at stake: "&amp;amp;" is "&amp;" and is not expanded again, "\r\n\r\n\r" is
// three line feeds, and U+0085 and U+2028 are ordinary characters, since XML 1.0 does not count
// them as line breaks.
const char* const kEdgeCases[] = {
    "<r/>",
    "<r></r>",
    "<r> </r>",
    "<r>a<![CDATA[b]]>c</r>",
    "<r><![CDATA[]]></r>",
    "<r><![CDATA[x]]]></r>",
    "<r>&#x1F600;&#65;&lt;&amp;amp;</r>",
    "<r a=\"&#9;&#10;&#13;x\" b='&quot;\"&apos;'/>",
    "<r>\r\n\r\n\r</r>",
    "<r a='x' b = \"y\"\n   c='z'   />",
    "<?xml version='1.0'?>\n<!-- c -->\n<?pi data?>\n<!DOCTYPE r>\n<r/>\n<!--after-->\n",
    "<!DOCTYPE r PUBLIC \"-//A//EN\" \"r.dtd\"><r/>",
    "<!DOCTYPE r [<!ELEMENT r ANY><!ENTITY e 'x'><!ATTLIST q z CDATA #IMPLIED>]><r/>",
    "<r xmlns='u'><p:a xmlns:p='v' p:x='1' y='2'/><b/></r>",
    "<r xmlns='u'><a xmlns=''/><b xmlns:q='w'><q:c/></b></r>",
    "<p:r xmlns:p='u'><p:r xmlns:p='v'/></p:r>",
    "<\xC3\xA9\xC2\xB7-.1 \xCE\xB1\xCC\x81='\xF0\x9F\x98\x80'/>",
    "<r>]]&gt; ]] ] > x]y</r>",
    "<r><!----><?pi?><?pi  x ?></r>",
    "<r>a<!--c-->b<?p?>c</r>",
    "<r>\xEF\xBB\xBF\xE2\x80\xA8\xC2\x85</r>",
    "<a><b><c><d><e/></d></c></b></a>",
};

// Compares one document in all three encodings; returns the number of mismatching readings.
int Compare(const std::string& body, const char* label) {
    int mismatches = 0;
    for (const char* encoding : {"UTF-8", "UTF-16LE", "UTF-16BE"}) {
        // Index 4 holds "8" in "UTF-8" and "1" in the two UTF-16 names.
        const bool utf8 = encoding[4] == '8';
        // The mark is put in front as U+FEFF in UTF-8 and converted with the rest, so it comes out
        // in the right byte order: FF FE for UTF-16LE, FE FF for UTF-16BE.
        const std::string withMark = utf8 ? body : "\xEF\xBB\xBF" + body;
        const std::string bytes = utf8 ? withMark : qvxml::Iconv(withMark, "UTF-8", encoding);
        std::string ourError, theirError;
        const std::vector<Record> ours = OursOf(bytes, &ourError);
        const std::vector<Record> theirs = Libxml2Of(bytes, &theirError);
        // Both sides have to accept the document. One that both refuse counts as a mismatch,
        // because only well-formed documents are meant to come here.
        if (ourError.empty() && theirError.empty() && ours == theirs) continue;
        ++mismatches;
        std::string first;
        // Runs to the end of the longer list, so a missing or extra node shows up as "(none)" on
        // one side. If only an error was reported and the nodes agree, first stays empty.
        for (size_t i = 0; i < ours.size() || i < theirs.size(); ++i) {
            const std::string a = i < ours.size() ? Show(ours[i]) : "(none)";
            const std::string b = i < theirs.size() ? Show(theirs[i]) : "(none)";
            if (a != b) {
                first = "node " + std::to_string(i) + ":\n  ours    " + a + "\n  libxml2 " + b;
                break;
            }
        }
        // Adds a failure without leaving the function, so the other encodings are still compared.
        ADD_FAILURE() << label << " in " << encoding << ": " << ourError << " " << theirError << "\n"
                      << first << "\ndocument: " << testing::PrintToString(body);
    }
    return mismatches;
}

TEST(XmlReaderDiff, GeneratedDocumentsEqualLibxml2) {
    int mismatches = 0;
    int nodes = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        Generator g(seed);
        std::string body = g.Body();
        if (seed % 3 == 0) body = "<?xml version=\"1.0\"?>\n" + body;
        std::string error;
        // The error is not looked at here, as Compare reads the same bytes again and reports it.
        // The count keeps the test from passing on nearly empty documents: 6000 nodes over 400
        // seeds is 15 on average.
        nodes += static_cast<int>(OursOf(body, &error).size());
        mismatches += Compare(body, ("seed " + std::to_string(seed)).c_str());
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(nodes, 6000);  // the generator makes real documents
}

TEST(XmlReaderDiff, EdgeCasesEqualLibxml2) {
    int mismatches = 0;
    for (const char* doc : kEdgeCases) mismatches += Compare(doc, "edge case");
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
