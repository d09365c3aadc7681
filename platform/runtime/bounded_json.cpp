#include "platform/runtime/bounded_json.h"

namespace lk {

namespace {

using json = nlohmann::json;
using DomParser = nlohmann::detail::json_sax_dom_parser<json>;

// Builds the value as the library's own parser does, but stops the parse at
// the first list or object that would nest too deep.
class BoundedSax {
public:
    BoundedSax(json& out, int maxDepth) : dom_(out, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
    bool string(std::string& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
    bool key(std::string& k) { return dom_.key(k); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        error_ = ex.what();
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    const std::string& error() const { return error_; }

private:
    bool enter() {
        if (++depth_ <= maxDepth_) return true;
        tooDeep_ = true;
        return false;
    }

    DomParser dom_;
    int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::string error_;
};

}  // namespace

json parseBoundedJson(std::string_view text, int maxDepth, std::string& why, bool* tooDeep) {
    json out;
    BoundedSax sax(out, maxDepth);
    if (tooDeep) *tooDeep = false;
    if (json::sax_parse(text.begin(), text.end(), &sax)) return out;
    if (tooDeep) *tooDeep = sax.tooDeep();
    if (sax.tooDeep())
        why = "it nests lists or objects deeper than " + std::to_string(maxDepth) + " levels";
    else
        why = "it is not valid JSON";
    // What was built so far is at most maxDepth deep, so dropping it is safe.
    return json(json::value_t::discarded);
}

}  // namespace lk
