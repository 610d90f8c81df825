#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

// Frees large trees of plain data on a worker thread. A save map or a parsed
// save is some 200,000 small blocks, and freeing them on the main thread
// costs as much as building them. Only values that own nothing but memory
// belong here: no engine objects (reference counts are not thread-safe), no
// files, nothing whose destructor has effects the game could see.
class BackgroundDisposal {
public:
    template <typename T>
    static void dispose(T&& value)
    {
        static_assert(!std::is_lvalue_reference_v<T>, "hand the value over with std::move");
        post(std::make_unique<Holder<std::decay_t<T>>>(std::forward<T>(value)));
    }

    // Returns once everything handed over so far is freed.
    static void flush();

    struct Item {
        virtual ~Item() = default;
    };

private:
    template <typename T>
    struct Holder final : Item {
        explicit Holder(T&& v) : value(std::move(v)) {}
        T value;
    };

    static void post(std::unique_ptr<Item> item);
};

} // namespace engine
