// The parameter language of terminfo strings: a small stack machine of "%" codes that fills
// numbers into a capability such as the cursor address.
#include <array>
#include <vector>

#include "platform/terminal/number_format.h"
#include "platform/terminal/terminfo.h"

namespace selfdoc::platform::terminal::terminfo {
namespace {

// Serves one string and one run, which moves the output away. With the parameters 4 and 9,
// "[%i%p1%d;%p2%dH" goes like this: %i makes them 5 and 10, %p1 pushes 5, %d pops and writes it,
// the semicolon is copied, and the second pair writes 10, giving "[5;10H".
class Formatter {
  public:
    Formatter(std::string_view capability, int first, int second)
        : code_(capability), parameters_{first, second} {}

    std::string run() {
        while (at_ < code_.size()) {
            const char c = code_[at_++];
            // A "%" that ends the string has no code after it and is written as it is.
            if (c != '%' || at_ >= code_.size()) {
                out_.push_back(c);
            } else {
                step(code_[at_++]);
            }
        }
        return std::move(out_);
    }

  private:
    // A full stack drops what is pushed and an empty one gives 0: a malformed string yields
    // odd output, never a fault.
    void push(int value) {
        // The test also keeps depth_ within the array, which pop relies on.
        if (depth_ < stack_.size()) {
            stack_[depth_++] = value;
        }
    }
    int pop() { return depth_ == 0 ? 0 : stack_[--depth_]; }

    void step(char code) {
        switch (code) {
            case '%':
                out_.push_back('%');
                return;
            case 'c':
                out_.push_back(static_cast<char>(pop()));
                return;
            case 'p':
                pushParameter();
                return;
            case 'P':
            case 'g':
                variable(code == 'P');
                return;
            case '\'':
                // For %'x' at_ stands on the x: its code is pushed, then the x and the closing
                // quote are passed. The min keeps at_ inside a string that ends early.
                push(at_ < code_.size() ? static_cast<unsigned char>(code_[at_]) : 0);
                at_ = std::min(code_.size(), at_ + 2);
                return;
            case '{':
                pushConstant();
                return;
            case 'l':
                pop();
                push(0);  // parameters are numbers here, never strings
                return;
            case 'i':
                // Capabilities with %i count rows and columns from 1 while callers count from 0.
                // Only a %p that comes later sees the change.
                ++parameters_[0];
                ++parameters_[1];
                return;
            // These only mark where a conditional starts and ends. They matter to skipPast, not to
            // a part being carried out.
            case '?':
            case ';':
                return;
            case 't':
                // A false condition resumes after the matching %e, or after %; when there is no
                // else part.
                if (pop() == 0) {
                    skipPast(true);
                }
                return;
            case 'e':
                // Coming upon %e while carrying out codes means the part before it was taken, so
                // the else part is passed over up to %;.
                skipPast(false);
                return;
            default:
                // Operators are tried first, so "%-" is a subtraction. A number format with a
                // leading minus or plus needs the colon form, as in "%:-5d".
                if (!operate(code)) {
                    printNumber();
                }
        }
    }

    void pushParameter() {
        if (at_ < code_.size() && code_[at_] >= '1' && code_[at_] <= '9') {
            const auto index = static_cast<std::size_t>(code_[at_] - '1');
            // There are two parameters, so %p3 to %p9 push 0.
            push(index < parameters_.size() ? parameters_[index] : 0);
            ++at_;
        }
    }

    // %P pops into a variable and %g pushes one. The name is consumed in either case, and a name
    // that is no letter still pops or pushes, so that the stack keeps its depth.
    void variable(bool set) {
        if (at_ >= code_.size()) {
            return;
        }
        const char name = code_[at_++];
        int* slot = nullptr;
        if (name >= 'a' && name <= 'z') {
            slot = &dynamic_[static_cast<std::size_t>(name - 'a')];
        } else if (name >= 'A' && name <= 'Z') {
            slot = &fixed_[static_cast<std::size_t>(name - 'A')];
        }
        if (set) {
            const int value = pop();
            if (slot != nullptr) {
                *slot = value;
            }
        } else {
            push(slot != nullptr ? *slot : 0);
        }
    }

    void pushConstant() {
        int value = 0;
        bool negative = false;
        if (at_ < code_.size() && code_[at_] == '-') {
            negative = true;
            ++at_;
        }
        while (at_ < code_.size() && code_[at_] >= '0' && code_[at_] <= '9') {
            value = value * 10 + (code_[at_++] - '0');
            // Capped after each digit, so the next multiplication by ten stays well within an int.
            value = std::min(value, 1 << 24);
        }
        if (at_ < code_.size() && code_[at_] == '}') {
            ++at_;
        }
        push(negative ? -value : value);
    }

    // The arithmetic, bit and logic operators; false for a code that is none of them.
    bool operate(char code) {
        if (code == '!' || code == '~') {
            const int value = pop();
            push(code == '!' ? !value : ~value);
            return true;
        }
        static constexpr std::string_view binary = "+-*/m&|^=<>AO";
        if (binary.find(code) == std::string_view::npos) {
            return false;
        }
        // The right operand was pushed last and comes off first: "%p1%p2%-" is the first parameter
        // minus the second. In long long, no sum or product of two ints overflows, nor does the
        // lowest int divided by -1.
        const long long b = pop();
        const long long a = pop();
        // The results stand in the order of the characters in binary, and the two must be changed
        // together. All are worked out whichever operator was asked for, so the guards against a
        // zero divisor are needed even for a plus.
        const long long results[] = {a + b,
                                     a - b,
                                     a * b,
                                     b == 0 ? 0 : a / b,
                                     b == 0 ? 0 : a % b,
                                     a & b,
                                     a | b,
                                     a ^ b,
                                     a == b,
                                     a<b, a> b,
                                     a && b,
                                     a || b};
        push(static_cast<int>(results[binary.find(code)]));
        return true;
    }

    // %[[:]flags][width[.precision]][doxXs], as printf has them.
    void printNumber() {
        // step has already passed the code's first character, which may be a flag, a digit or the
        // conversion itself, so the scan starts one back.
        const std::size_t start = at_ - 1;
        std::size_t end = start;
        if (end < code_.size() && code_[end] == ':') {
            ++end;
        }
        while (end < code_.size() &&
               std::string_view("-+# 0123456789.").find(code_[end]) != std::string_view::npos) {
            ++end;
        }
        if (end >= code_.size() ||
            std::string_view("doxXs").find(code_[end]) == std::string_view::npos ||
            end - start > 12) {
            // Nothing is popped and at_ is left alone, so only the "%" and one character vanish;
            // what follows is written as text.
            return;  // not a code: dropped
        }
        std::string_view flags = code_.substr(start, end - start);
        if (!flags.empty() && flags.front() == ':') {
            flags.remove_prefix(1);
        }
        at_ = end + 1;
        // %s is given a number here, and writes it as %d would.
        const char conversion = code_[end] == 's' ? 'd' : code_[end];
        out_ += formatNumber(numberFormat(flags, conversion), pop());
    }

    // Skips a part not taken: to the matching %e (when elseToo) or %; of this level.
    void skipPast(bool elseToo) {
        // Counts the conditionals opened inside the skipped part, whose %e and %; must not end the
        // skip. In "%?%p1%t1%e2%;" a first parameter of 0 skips past %e and writes 2; any other
        // writes 1 and skips from %e past %;.
        int depth = 0;
        while (at_ + 1 < code_.size()) {
            if (code_[at_] != '%') {
                ++at_;
                continue;
            }
            const char code = code_[at_ + 1];
            // Passes both characters, so the second half of "%%" is not taken for the start of a
            // code.
            at_ += 2;
            if (code == '?') {
                ++depth;
            } else if (code == ';') {
                if (depth-- == 0) {
                    return;
                }
            } else if (code == 'e' && elseToo && depth == 0) {
                return;
            }
        }
        // No end was found: the rest of the string is dropped and run stops.
        at_ = code_.size();
    }

    // A view of the caller's string, which must last until run returns.
    std::string_view code_;
    std::array<int, 2> parameters_;
    // The next character not yet read.
    std::size_t at_ = 0;
    std::array<int, 64> stack_{};  // on the stack: a string is formatted for every cursor move
    std::size_t depth_ = 0;
    // Both sets of variables start at 0 for each string; nothing carries over from one format call
    // to the next.
    std::array<int, 26> dynamic_{};
    std::array<int, 26> fixed_{};
    std::string out_;
};

}  // namespace

std::string format(std::string_view capability, int first, int second) {
    return Formatter(capability, first, second).run();
}

}  // namespace selfdoc::platform::terminal::terminfo
