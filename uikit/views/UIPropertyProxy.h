#pragma once
// Object-valued properties: a member Name whose assignment calls the virtual _set_Name (Type*) and whose
// reading, or reaching through it, calls _get_Name.

#define D_OBJECT_PROPERTY(Class, Type, Name)                                                            \
    class _PropProxy_##Name {                                                                           \
    public:                                                                                             \
        explicit _PropProxy_##Name(Class* owner) : m_owner(owner) {}                                    \
        _PropProxy_##Name(const _PropProxy_##Name&) = delete;                                           \
        _PropProxy_##Name& operator=(Type* value) {                                                     \
            m_owner->_set_##Name(value);                                                                \
            return *this;                                                                               \
        }                                                                                               \
        _PropProxy_##Name& operator=(const _PropProxy_##Name& other) { return *this = (Type*)(other); } \
        operator Type*() const { return m_owner->_get_##Name(); }                                       \
        Type* operator->() const { return m_owner->_get_##Name(); }                                     \
                                                                                                        \
    private:                                                                                            \
        Class* m_owner;                                                                                 \
    };                                                                                                  \
    _PropProxy_##Name Name {                                                                            \
        this                                                                                            \
    }
