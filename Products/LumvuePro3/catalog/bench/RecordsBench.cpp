// Identifier-vector set operations against the plain walks they replace (goal: at least
// 100 times faster on 50,000 ids, same output), and cloning a record's field values
// through their packed form against a plain copy (goal: within 3 times).
#include <benchmark/benchmark.h>

#include <random>

#include "../tests/IDVectorReference.h"
#include "Catalog/records/FieldValues.h"

namespace {

constexpr int kIDs = 50000;

// Ids are drawn from 0 to 99,999, twice as many values as there are draws. The 50,000 draws
// therefore hold repeats, with roughly 39,000 distinct values, and two vectors from different
// seeds share some ids and differ in others. That gives each set operation both matches and misses
// to handle. The same seed gives the same ids on every run.
CDBIDVector RandomIDs(uint32_t seed) {
    std::mt19937_64 rng(seed);
    CDBIDVector v;
    for (int i = 0; i < kIDs; ++i) v.Add(int64_t(rng() % (2 * kIDs)));
    return v;
}

enum Op { kIntersect, kUnion, kRemoveIDs };

// Runs the operation in place, so self ends up holding the result and the caller must pass a copy
// if it needs the input again.
void Fast(Op op, CDBIDVector& self, CDBIDVector& other) {
    if (op == kIntersect) self.Intersect(other);
    if (op == kUnion) self.Union(other);
    if (op == kRemoveIDs) self.RemoveIDs(other);
}

// Leaves self unchanged and returns the resulting ids together with the cursor position that the
// walk left in other. Any op besides the first two is treated as kRemoveIDs.
reference::Outcome Walk(Op op, const CDBIDVector& self, CDBIDVector& other) {
    if (op == kIntersect) return reference::Intersect(self.GetIDs(), other);
    if (op == kUnion) return reference::Union(self.GetIDs(), other);
    return reference::RemoveIDs(self.GetIDs(), other);
}

// The comparison of the two forms runs only in the plainWalk registrations and before the timed
// loop. A run filtered to the fast forms alone measures them without checking their output.
void BM_IDVector(benchmark::State& state, Op op, bool plainWalk) {
    const CDBIDVector self = RandomIDs(1), other = RandomIDs(2);
    if (plainWalk) {
        // Both forms must give the same ids and leave the other's cursor alike.
        CDBIDVector fast = self, fastOther = other, walkOther = other;
        // Each form gets its own copy of other, since the cursor it leaves there is part of what
        // is compared.
        Fast(op, fast, fastOther);
        const reference::Outcome walk = Walk(op, self, walkOther);
        if (fast.GetIDs() != walk.ids || fastOther.GetCursor() != walk.otherCursor) {
            state.SkipWithError("results differ from the plain walk");
            return;
        }
    }
    for (auto _ : state) {
        // Fresh copies are needed in each iteration because the fast form changes a, and a second
        // pass would otherwise start from an already reduced or merged vector. The copying is
        // timed in both forms, so it adds the same work to each side and pulls their ratio
        // slightly towards one.
        CDBIDVector a = self, b = other;
        if (plainWalk) {
            benchmark::DoNotOptimize(Walk(op, a, b));
        } else {
            Fast(op, a, b);
            benchmark::DoNotOptimize(a.GetIDs().data());
        }
    }
}

BENCHMARK_CAPTURE(BM_IDVector, Intersect, kIntersect, false)->Unit(benchmark::kMillisecond);
// Iterations(1) fixes the plain walk at a single timed pass, where the library would otherwise
// repeat it until it had run for its minimum time. Its figure is therefore one sample, not an
// average.
BENCHMARK_CAPTURE(BM_IDVector, IntersectPlainWalk, kIntersect, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_IDVector, Union, kUnion, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IDVector, UnionPlainWalk, kUnion, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_IDVector, RemoveIDs, kRemoveIDs, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IDVector, RemoveIDsPlainWalk, kRemoveIDs, true)->Unit(benchmark::kMillisecond)->Iterations(1);

// Twenty values of the kinds a real asset carries.
void Fill(CDBFieldValueRecMap& map) {
    // Keys 1 to 20 taken modulo 5 give four values of each kind; strings, for example, land on
    // keys 5, 10, 15 and 20.
    for (int64_t key = 1; key <= 20; ++key) {
        switch (key % 5) {
            case 0: {
                auto v = std::make_unique<CDBFieldValueString>(key);
                v->SetValue(L"Holiday at the lake, evening light");
                map.Add(std::move(v));
                break;
            }
            case 1: {
                auto v = std::make_unique<CDBFieldValueInteger>(key);
                v->SetValue(int32_t(key * 7));
                map.Add(std::move(v));
                break;
            }
            case 2: {
                auto v = std::make_unique<CDBFieldValueDateTime>(key);
                CDBTimestamp t;
                // Adding the key keeps the four timestamps, for keys 2, 7, 12 and 17, different
                // from one another.
                t.SetValue(128000000000000000ULL + uint64_t(key));
                v->SetValue(t);
                map.Add(std::move(v));
                break;
            }
            case 3: {
                auto v = std::make_unique<CDBFieldValueMultiStringList>(key);
                CDBIDVector ids;
                // Each list holds six consecutive ids that no other list shares: key 3 gives 300
                // to 305 and key 8 gives 800 to 805.
                for (int64_t i = 0; i < 6; ++i) ids.Add(key * 100 + i);
                v->SetIDs(ids);
                map.Add(std::move(v));
                break;
            }
            default: {
                auto v = std::make_unique<CDBFieldValueRational>(key);
                v->SetNumerator(1);
                v->SetDenominator(250);
                map.Add(std::move(v));
                break;
            }
        }
    }
}

// A copy made value by value through the typed accessors.
void PlainCopy(const CDBFieldValueRecMap& from, CDBFieldValueRecMap& to) {
    // Whatever the target held is dropped first, so it ends with only the values of the source.
    to.RemoveAll();
    for (const CDBFieldValueBase* value : from.Values()) {
        // The new value is created with the source's type and key, and the casts below rely on
        // that type matching. There is no default case, so a kind newly added to Fill needs its
        // own case here, or its copy is added without its contents being set.
        auto copy = CreateFieldValue(value->GetType(), value->GetKey());
        switch (value->GetType()) {
            case kDBFieldString:
                static_cast<CDBFieldValueString*>(copy.get())->SetValue(
                    static_cast<const CDBFieldValueString*>(value)->GetValue());
                break;
            case kDBFieldInteger:
                static_cast<CDBFieldValueInteger*>(copy.get())->SetValue(
                    static_cast<const CDBFieldValueInteger*>(value)->GetValue());
                break;
            case kDBFieldDateTime:
                static_cast<CDBFieldValueDateTime*>(copy.get())->SetValue(
                    static_cast<const CDBFieldValueDateTime*>(value)->GetValue());
                break;
            case kDBFieldMultiStringList: {
                CDBIDVector ids;
                // The ids pass through a local vector, because GetIDs fills a vector given by the
                // caller and SetIDs takes one.
                static_cast<const CDBFieldValueMultiStringList*>(value)->GetIDs(ids);
                static_cast<CDBFieldValueMultiStringList*>(copy.get())->SetIDs(ids);
                break;
            }
            case kDBFieldRational: {
                auto* r = static_cast<CDBFieldValueRational*>(copy.get());
                r->SetNumerator(static_cast<const CDBFieldValueRational*>(value)->GetNumerator());
                r->SetDenominator(static_cast<const CDBFieldValueRational*>(value)->GetDenominator());
                break;
            }
        }
        to.Add(std::move(copy));
    }
}

// The source is filled once outside the loop. Building the empty target, copying into it and
// destroying it are all timed, as they are in the plain copy, so the two figures can be compared
// directly.
void BM_CloneFieldValuesPacked(benchmark::State& state) {
    CDBFieldValueRecMap source;
    Fill(source);
    for (auto _ : state) {
        CDBFieldValueRecMap copy;
        copy.CopyFrom(source);
        benchmark::DoNotOptimize(copy.GetCount());
    }
}
BENCHMARK(BM_CloneFieldValuesPacked);

void BM_CloneFieldValuesPlainCopy(benchmark::State& state) {
    CDBFieldValueRecMap source;
    Fill(source);
    for (auto _ : state) {
        CDBFieldValueRecMap copy;
        PlainCopy(source, copy);
        // Handing the count to DoNotOptimize keeps the compiler from discarding it as an unused
        // result.
        benchmark::DoNotOptimize(copy.GetCount());
    }
}
BENCHMARK(BM_CloneFieldValuesPlainCopy);

}  // namespace
