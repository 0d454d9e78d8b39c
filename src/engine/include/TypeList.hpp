#pragma once
#include <cstddef>
#include <type_traits>

namespace vexil {

// A compile-time list of distinct types. A type's position in its list is its index: the
// entity store turns it into a bit of an entity's component or tag mask.
template <typename... Ts>
struct TypeList {
    static constexpr std::size_t size = sizeof...(Ts);

    template <typename T>
    static constexpr bool contains = (std::is_same_v<T, Ts> || ...);

    // Position of T in the list; naming a type that is not in the list does not compile.
    template <typename T>
    static constexpr std::size_t indexOf() {
        static_assert(contains<T>, "the type is not in this TypeList");
        std::size_t index = 0;
        // The fold stops at T; only the count it leaves behind is wanted.
        static_cast<void>(((std::is_same_v<T, Ts> ? false : (++index, true)) && ...));
        return index;
    }

    // Calls f(std::type_identity<T>{}) once per type, in list order.
    template <typename F>
    static constexpr void forEach(F&& f) {
        (f(std::type_identity<Ts>{}), ...);
    }

    // Instantiates a template over the list's types: TypeList<A, B>::applyTo<std::tuple> is std::tuple<A, B>.
    template <template <typename...> class Template>
    using applyTo = Template<Ts...>;

private:
    template <typename T>
    static constexpr std::size_t occurrences = (std::size_t{std::is_same_v<T, Ts>} + ... + 0);

public:
    static constexpr bool hasDistinctTypes = ((occurrences<Ts> == 1) && ...);
};

template <typename List>
inline constexpr bool isTypeList = false;
template <typename... Ts>
inline constexpr bool isTypeList<TypeList<Ts...>> = true;

} // namespace vexil
