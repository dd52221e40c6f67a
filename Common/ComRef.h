// An owning COM interface pointer, shared by the WIA extension and the
// stand-ins of the outside modules: the one reference it holds goes with it.
#pragma once

// Holds one reference and releases it when the scope ends, so a failure path
// that returns early cannot leak an interface. Not copyable: a second owner
// would release the reference twice.
template <class T>
class ComRef {
public:
    ComRef() = default;
    // Takes over a reference the caller already holds.
    explicit ComRef(T* adopted) : m_p(adopted) {}
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (m_p) m_p->Release();
    }
    // The slot an out-parameter fills; for an empty ComRef.
    T** put() { return &m_p; }
    // The same slot for the void** out-parameter of QueryInterface and its kin.
    void** put_void() { return reinterpret_cast<void**>(&m_p); }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }

private:
    T* m_p = nullptr;
};
