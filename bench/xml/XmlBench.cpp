// Reads one generated 10 MB document node by node with the XML reader, with libxml2's xmlTextReader and with
// expat (whose parser calls back instead of being pulled). Each visits the same things: every node's name and
// value and every attribute's name and value. Throughput is in document bytes; "allocs/node" counts the
// reader's allocations while it reads.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/xmlreader.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "io/xml/XmlReader.h"

namespace {

// Elements, attributes, text with references, CDATA, comments and some non-ASCII text, indented like a content
// file.
const std::string& Document() {
    // The function-local static builds the text on the first call, and later calls return the same
    // string, so each reader parses identical bytes and none is timed against a different
    // document. The fixed seed gives the same sequence of random numbers in every run.
    static const std::string doc = [] {
        std::mt19937 rng(2024);
        static const char* const words[] = {"Rent",         "doubles",   "with", "a",     "full",
                                            "set",          "Pay",       "200",  "&amp;", "caf\xC3\xA9",
                                            "\xE2\x82\xAC", "&lt;b&gt;", "Go"};
        auto text = [&](int n) {
            std::string s;
            // The 13 is the number of entries in words and has to follow the table if it changes.
            // The entries are already escaped, so the text is well formed inside an element; none
            // holds "--" or "]]>", so it can also stand in a comment or a CDATA section, where the
            // references stay literal characters.
            for (int i = 0; i < n; ++i) s += std::string(i ? " " : "") + words[rng() % 13];
            return s;
        };
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cards version=\"3\">\n";
        // The shift binds tighter than the comparison, so the limit is 10 << 20 = 10485760 bytes.
        // It is tested only between cards, so the last card is finished and the text ends a little
        // over the limit but well formed.
        for (int card = 0; s.size() < 10u << 20; ++card) {
            s += "  <card id=\"" + std::to_string(card) + "\" kind=\"deed\" colour=\"#" +
                 std::to_string(rng() % 999999) + "\">\n";
            s += "    <title size=\"18\" weight=\"bold\">" + text(3) + "</title>\n";
            for (int line = 0; line < 4; ++line) s += "    <line size=\"12\" align=\"left\">" + text(6) + "</line>\n";
            if (card % 5 == 0) s += "    <!-- " + text(4) + " -->\n";
            // Card 0 gets both a comment and a note, and so does every 35th card after it. The
            // "<raw>" inside the CDATA section is text, not an element.
            if (card % 7 == 0) s += "    <note><![CDATA[" + text(5) + " <raw> ]]></note>\n";
            s += "    <price amount=\"" + std::to_string(rng() % 400) + "\"/>\n  </card>\n";
        }
        return s + "</cards>\n";
    }();
    return doc;
}

// Counts the blocks handed out and passes the memory on from malloc. Frees are not subtracted, so
// the figure is the number of allocations made, not of blocks in use.
class CountingAllocator : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char*, unsigned) override {
        ++mCount;
        return std::malloc(size);
    }
    void* Alloc(size_t size, const char* name, unsigned flags, unsigned, unsigned) override {
        // The last two arguments are dropped, and the call goes through the three-argument form,
        // so a request by either form is counted once.
        return Alloc(size, name, flags);
    }
    void Free(void* p, size_t) override { std::free(p); }
    long mCount = 0;
};

// A node without a name or value may give a null pointer, which counts as length 0 here, where
// strlen itself must not be given null.
size_t Length(const char* s) {
    return s ? std::strlen(s) : 0;
}

void QvXmlReader(benchmark::State& state) {
    const std::string& doc = Document();
    CountingAllocator allocator;
    long nodes = 0, allocations = 0;
    size_t seen = 0;
    for (auto _ : state) {
        Qel::XML::XmlReader reader(&allocator, 0);
        reader.SetOptions(Qel::XML::XmlReader::kReportComments);
        reader.PushInputBuffer(doc.data(), doc.size(), Qel::XML::XmlReader::kReadEncodingUTF8);
        // The first node takes the reader's first blocks; count what reading costs after that.
        reader.Read();
        // The allocator outlives the iteration and its count keeps growing, so the loop's share is
        // taken as a difference from this point. The reader's construction and its first Read are
        // in the measured time but not in this count.
        const long before = allocator.mCount;
        // The node taken by the Read above is not visited, so each iteration counts one node fewer
        // than the reader returns.
        while (reader.Read()) {
            ++nodes;
            seen += Length(reader.GetName()) + static_cast<size_t>(reader.GetValueLength());
            for (int i = 0; i < reader.GetAttributeCount(); ++i)
                seen += Length(reader.GetAttributeName(i)) + Length(reader.GetAttributeValue(i));
        }
        allocations += allocator.mCount - before;
        // Read returns false at the end of the document and on an error alike; the result code
        // tells them apart, so a half-read document is not reported as a fast one.
        if (reader.GetResultCode() != Qel::XML::XmlReader::kSuccess) state.SkipWithError("reader failed");
    }
    // The sum is handed over so that the compiler cannot drop the string visits as unused work.
    benchmark::DoNotOptimize(seen);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["allocs/node"] = static_cast<double>(allocations) / static_cast<double>(nodes ? nodes : 1);
}

void Libxml2TextReader(benchmark::State& state) {
    const std::string& doc = Document();
    long nodes = 0;
    size_t seen = 0;
    for (auto _ : state) {
        xmlTextReaderPtr r = xmlReaderForMemory(doc.data(), static_cast<int>(doc.size()), nullptr, nullptr, 0);
        int status;
        // xmlTextReaderRead gives 1 for a node, 0 at the end and -1 on an error, so a status other
        // than 0 after the loop means the document was not read through.
        while ((status = xmlTextReaderRead(r)) == 1) {
            ++nodes;
            seen += Length(reinterpret_cast<const char*>(xmlTextReaderConstName(r))) +
                    Length(reinterpret_cast<const char*>(xmlTextReaderConstValue(r)));
            // Moving to an attribute makes the reader's current name and value those of the
            // attribute, so the same two calls serve for nodes and attributes.
            while (xmlTextReaderMoveToNextAttribute(r) == 1)
                seen += Length(reinterpret_cast<const char*>(xmlTextReaderConstName(r))) +
                        Length(reinterpret_cast<const char*>(xmlTextReaderConstValue(r)));
            // Steps back from the last attribute to its element, so the reader stands on the node
            // itself before the next read.
            xmlTextReaderMoveToElement(r);
        }
        xmlFreeTextReader(r);
        if (status != 0) state.SkipWithError("xmlTextReader failed");
    }
    benchmark::DoNotOptimize(seen);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

// The running totals that expat's callbacks reach through the user data pointer. They add up over
// all iterations.
struct ExpatCount {
    long nodes = 0;
    size_t seen = 0;
};

void Expat(benchmark::State& state) {
    const std::string& doc = Document();
    ExpatCount count;
    for (auto _ : state) {
        XML_Parser p = XML_ParserCreate(nullptr);
        XML_SetUserData(p, &count);
        // The handlers capture nothing, because expat takes plain function pointers; the count
        // comes in as data.
        XML_SetElementHandler(
            p,
            [](void* data, const XML_Char* name, const XML_Char** attributes) {
                auto* c = static_cast<ExpatCount*>(data);
                ++c->nodes;
                c->seen += std::strlen(name);
                // Names and values alternate in one array that ends with a null, so stepping one
                // entry at a time measures both: two attributes make four strings.
                for (; *attributes; ++attributes) c->seen += std::strlen(*attributes);
            },
            [](void* data, const XML_Char* name) {
                auto* c = static_cast<ExpatCount*>(data);
                ++c->nodes;
                c->seen += std::strlen(name);
            });
        XML_SetCharacterDataHandler(p, [](void* data, const XML_Char*, int length) {
            // The text is not null-terminated, so the length given is used. Expat may deliver one
            // run of text in several pieces, each counted here, and end tags are counted too; the
            // rate is therefore reported as calls and not as nodes.
            auto* c = static_cast<ExpatCount*>(data);
            ++c->nodes;
            c->seen += static_cast<size_t>(length);
        });
        XML_SetCommentHandler(p, [](void* data, const XML_Char* text) {
            auto* c = static_cast<ExpatCount*>(data);
            ++c->nodes;
            c->seen += std::strlen(text);
        });
        // The last argument marks this buffer as the final one, so an element left open is an
        // error rather than a wait for more input.
        if (XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat failed");
        XML_ParserFree(p);
    }
    benchmark::DoNotOptimize(count.seen);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(count.nodes), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(QvXmlReader)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Libxml2TextReader)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Expat)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
