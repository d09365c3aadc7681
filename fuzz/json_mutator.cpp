/*
 * Changes JSON input as a tree rather than as bytes. The text is parsed under a depth bound,
 * edited in place one to three times and printed back over the same buffer. For each edit, collect
 * lists pointers to the values, mutateOne picks one of them, and edgeNumber and otherValue supply
 * replacements. The choices made here draw on one generator seeded by the caller, so the same seed
 * repeats them for the same input. Where no JSON result can be delivered, the untouched input goes
 * to LLVMFuzzerMutate.
 */
#include "fuzz/json_mutator.h"

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/bounded_json.h"

// libFuzzer's runtime supplies this function, so the code links only into a binary that includes
// that runtime.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace lk::fuzz {

namespace {

using json = nlohmann::json;

// Every value of the document with its depth, found without recursion.
void collect(json& root, std::vector<std::pair<json*, int>>& out) {
    // An explicit stack keeps deep nesting off the call stack. The pointers it yields hold only
    // until the tree is next changed, so a list must not be reused after an edit.
    std::vector<std::pair<json*, int>> todo{{&root, 0}};
    while (!todo.empty()) {
        // The pair is copied out, because pop_back destroys the entry and the later push_back
        // calls may move the rest.
        auto [v, depth] = todo.back();
        todo.pop_back();
        // The root is recorded even when it is a plain number or null, so the list is never empty
        // and a modulo by its size is valid.
        out.push_back({v, depth});
        if (v->is_structured())
            for (json& child : *v) todo.push_back({&child, depth + 1});
    }
}

json edgeNumber(std::mt19937& rng) {
    // The casts widen before the step past the int limits, since INT_MAX + 1 computed in int would
    // overflow. 4294967297 is 2^32 + 1, which becomes 1 if a reader cuts it to 32 bits.
    static const json numbers[] = {0,
                                   1,
                                   -1,
                                   2,
                                   480,
                                   481,
                                   999999999,
                                   1000000000,
                                   INT_MAX,
                                   (long long)INT_MAX + 1,
                                   INT_MIN,
                                   (long long)INT_MIN - 1,
                                   4294967296LL,
                                   4294967297LL,
                                   LLONG_MAX,
                                   LLONG_MIN,
                                   ULLONG_MAX,
                                   0.5,
                                   -0.0,
                                   1e300};
    // The divisor is the number of table entries, so a new entry joins the draw without another
    // change.
    return numbers[rng() % (sizeof numbers / sizeof numbers[0])];
}

// Draws 0 to 5 give fixed values and draw 6 an edge number. The old value is not looked at, so the
// new one can have the same type.
json otherValue(std::mt19937& rng) {
    switch (rng() % 7) {
        case 0: return nullptr;
        case 1: return "";
        case 2: return "a2";
        case 3: return json::array({""});
        case 4: return json::object();
        case 5: return true;
        default: return edgeNumber(rng);
    }
}

// Makes one edit to a randomly picked value. The list is collected afresh on each call, because an
// earlier edit may have freed or moved what old pointers referred to. An edit that does not suit
// the picked value, such as dropping an element from a number, leaves the document as it was.
void mutateOne(json& doc, std::mt19937& rng, int maxDepth) {
    std::vector<std::pair<json*, int>> values;
    collect(doc, values);
    auto& [v, depth] = values[rng() % values.size()];
    switch (rng() % 8) {
        case 0:
            // a step up or down, kept inside long long
            if (v->is_number_integer() && !v->is_number_unsigned()) {
                const long long n = v->get<long long>();
                // The step runs from -2 to 2. The limit is tested by subtracting the step from it,
                // so the test itself cannot overflow: with n = LLONG_MAX and step 2, n > LLONG_MAX
                // - 2 holds and n is kept.
                const int step = int(rng() % 5) - 2;
                *v = (step > 0 && n > LLONG_MAX - step) || (step < 0 && n < LLONG_MIN - step) ? n : n + step;
            } else {
                *v = edgeNumber(rng);
            }
            break;
        case 1: *v = edgeNumber(rng); break;
        case 2: *v = otherValue(rng); break;
        case 3:  // drop an element or a key
            // The empty checks come first because rng() % 0 is undefined. Arrays erase by index,
            // while objects need an iterator advanced to the chosen key.
            if (v->is_array() && !v->empty()) v->erase(rng() % v->size());
            else if (v->is_object() && !v->empty()) v->erase(std::next(v->begin(), long(rng() % v->size())));
            break;
        case 4:  // repeat an element
            // The element is copied before push_back, which may reallocate the array that holds
            // it.
            if (v->is_array() && !v->empty()) v->push_back(json((*v)[rng() % v->size()]));
            break;
        case 5:  // a key the record does not define
            if (v->is_object()) (*v)["unknown" + std::to_string(rng() % 4)] = otherValue(rng);
            // The key is one of unknown0 to unknown3, so drawing the same one again replaces its
            // value instead of adding a key.
            break;
        case 6:  // deeper, up to a little beyond the limit
            // Wraps the value in one to four arrays, stopping once its own depth reaches maxDepth
            // + 2. With maxDepth 8 and a value at depth 9, one wrap brings it to 10 and the loop
            // ends, whatever n is left. The count changes only the collected list, which is
            // discarded on return.
            for (int n = int(rng() % 4); n >= 0 && depth < maxDepth + 2; --n, ++depth) *v = json::array({*v});
            break;
        // The source may be the value itself, something inside it or something that contains it,
        // so a full copy is taken before the value is overwritten. Copying a container into its
        // own descendant makes the document deeper.
        default:  // a value from elsewhere in the document
            *v = json(*values[rng() % values.size()].first);
            break;
    }
}

}  // namespace

// The buffer must have room for maxSize bytes, of which the first size are the input. The return
// value is the new length, and the bytes beyond it carry no meaning.
size_t mutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned seed, int maxDepth) {
    std::mt19937 rng(seed);
    // About one call in eight skips the JSON path, so text that is no longer well formed keeps
    // reaching the parser under test as well.
    if (rng() % 8 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    std::string why;
    json doc = parseBoundedJson(std::string_view(reinterpret_cast<const char*>(data), size), maxDepth, why);
    if (doc.is_discarded()) return LLVMFuzzerMutate(data, size, maxSize);
    for (int n = 1 + int(rng() % 3); n > 0; --n) mutateOne(doc, rng, maxDepth);
    // An indent of 1 prints over several lines and -1 prints compactly, so both layouts occur. The
    // replace handler turns invalid UTF-8 in strings into U+FFFD, where the default handler would
    // throw.
    const std::string out = doc.dump(rng() % 2 ? 1 : -1, ' ', false, json::error_handler_t::replace);
    // Nothing has been written to data yet, so the fallback still works on the original input.
    // This check also keeps the memcpy below within the buffer.
    if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

}  // namespace lk::fuzz
