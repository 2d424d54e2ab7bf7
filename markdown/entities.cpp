// Numeric references, and the named ones authors of plain documents write.
#include "markdown/entities.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/utf8.h"

namespace selfdoc::markdown {
namespace {

constexpr std::array<std::pair<std::string_view, char32_t>, 24> named{{
    {"amp", U'&'},        {"lt", U'<'},          {"gt", U'>'},         {"quot", U'"'},
    {"apos", U'\''},      {"nbsp", U'\u00A0'},   {"copy", U'\u00A9'},  {"reg", U'\u00AE'},
    {"trade", U'\u2122'}, {"mdash", U'\u2014'},  {"ndash", U'\u2013'}, {"hellip", U'\u2026'},
    {"laquo", U'\u00AB'}, {"raquo", U'\u00BB'},  {"ldquo", U'\u201C'}, {"rdquo", U'\u201D'},
    {"lsquo", U'\u2018'}, {"rsquo", U'\u2019'},  {"deg", U'\u00B0'},   {"middot", U'\u00B7'},
    {"times", U'\u00D7'}, {"divide", U'\u00F7'}, {"sect", U'\u00A7'},  {"para", U'\u00B6'},
}};

bool isScalar(std::uint32_t value) {
    return value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

}  // namespace

std::string decodeEntity(std::string_view entity) {
    if (entity.size() < 3 || entity.front() != '&' || entity.back() != ';') {
        return std::string(entity);
    }
    const std::string_view body = entity.substr(1, entity.size() - 2);
    std::string out;
    if (body.front() == '#') {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        std::uint32_t value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (error != std::errc() || end != digits.data() + digits.size()) {
            return std::string(entity);
        }
        platform::utf8::append(out, isScalar(value) ? char32_t{value} : char32_t{0xFFFD});
        return out;
    }
    for (const auto& [name, character] : named) {
        if (name == body) {
            platform::utf8::append(out, character);
            return out;
        }
    }
    return std::string(entity);
}

}  // namespace selfdoc::markdown
