/*
 * Cuts raw request bodies into a function name and named fields by searching for the expected
 * keys, without decoding or checking the values.
 */
#include "Form.h"

namespace gfserver {

const std::string& Form::get(std::string_view key) const
{
    // The caller gets a reference, so the fallback must outlive this call. A missing key and an
    // empty value look alike here; has() tells them apart.
    static const std::string empty;
    auto it = fields.find(key);
    return it == fields.end() ? empty : it->second;
}

std::optional<std::string> formFunction(std::string_view body)
{
    constexpr std::string_view prefix = "func=";
    if (body.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    auto rest = body.substr(prefix.size());
    return std::string(rest.substr(0, rest.find('&')));
}

std::optional<Form> parseForm(std::string_view body, const std::vector<std::string>& keys)
{
    auto func = formFunction(body);
    if (!func) {
        return std::nullopt;
    }
    Form form;
    form.func = *func;
    // 5 is the length of "func=": in "func=load&uid=a" the position becomes 9, the "&" before
    // "uid".
    std::size_t pos = 5 + func->size();
    for (std::size_t i = 0; i < keys.size() && pos < body.size(); ++i) {
        const std::string marker = "&" + keys[i] + "=";
        // Only the first key can fail here, since later rounds start where their marker was found.
        if (body.compare(pos, marker.size(), marker) != 0) {
            return std::nullopt;
        }
        pos += marker.size();
        std::size_t end = body.size();
        if (i + 1 < keys.size()) {
            auto next = body.find("&" + keys[i + 1] + "=", pos);
            if (next != std::string_view::npos) {
                end = next;
            }
        }
        form.fields.emplace(keys[i], std::string(body.substr(pos, end - pos)));
        pos = end;
    }
    return form;
}

bool isValidId(std::string_view id)
{
    if (id.empty() || id.size() > 64) {
        return false;
    }
    for (char c : id) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace gfserver
