#pragma once
// A toolkit object that notes when it is deallocated, for tests of ownership and drain order. Each test that
// makes objects runs inside a pool of its own (PoolScope), so nothing it autoreleases outlives it.

#include <gtest/gtest.h>

#include <vector>

#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dObject.h"

class Probe : public Kestrin::dObject {
    D_DECLARE_CLASS(Probe, Kestrin::dObject)

public:
    // A new probe owned by the caller (count 1).
    static Probe* make(int id) {
        Probe* probe = _alloc_impl();
        probe->init();
        probe->m_id = id;
        return probe;
    }
    // The ids of the probes deallocated since the last clear, in order.
    static std::vector<int>& deallocated();
    int id() const { return m_id; }
    void dealloc() override {
        deallocated().push_back(m_id);
        dObject::dealloc();
    }

private:
    int m_id = 0;
};

class PoolScope : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::deallocated().clear();
        m_pool.reset(Kestrin::dAutoPool::_alloc_impl()->init());
    }
    void TearDown() override { m_pool.reset(); }
    // Drains the test's pool now and starts a fresh one.
    void drain() {
        m_pool.reset();
        m_pool.reset(Kestrin::dAutoPool::_alloc_impl()->init());
    }

    Kestrin::dobj_ptr<Kestrin::dAutoPool> m_pool;
};
