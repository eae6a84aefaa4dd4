// Relations: a master table with slaves found through their tags, filtered by a query
// and ordered by the master's tag or a sort expression. The rows are materialized when
// the walk starts (relate4top), so the walker may change or delete records freely.
#include "Engine.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <numeric>
#include <strings.h>

using namespace xbase;

// Node of a relation tree in which each slave is owned by its master's list and the root alone
// holds the query, the sort and the result. The public calls go to the root through `top`; setters
// that change the result clear `built` there. Build turns the tree into a flat list of record
// numbers, and the walking calls only move `pos` through it and let Position load the tables.
struct RELATE4 {
    CODE4* code = nullptr;
    DATA4* data = nullptr;
    RELATE4* parent = nullptr;
    RELATE4* top = nullptr;
    std::vector<std::unique_ptr<RELATE4>> slaves;
    std::unique_ptr<Expr> masterExpr;  // on the parent's table
    TAG4* slaveTag = nullptr;
    int type = relate4exact;
    int errorAction = relate4blank;
    int slot = 0;  // position in a row
    // Top only.
    std::unique_ptr<Expr> query, sort;
    bool optimize = true;
    bool skipEnabled = false;
    // Raw pointers into the tree, refilled by each Build. A parent comes before its slaves, which
    // Build relies on when it looks up the parent's record.
    std::vector<RELATE4*> order;  // the relations in preorder
    // With three relations, row 2 occupies elements 6 to 8, and element 6 is its master record.
    std::vector<long> rows;       // order.size() record numbers per row; 0 = blank
    long count = 0;
    // -1 stands before the first row and `count` stands past the last one.
    long pos = -1;
    bool built = false;
    bool fresh = false;  // built by relate4count and not yet walked
    // Value of the CODE4 counter at the last Build. Rows left by relate4count are reused only
    // while the two are still equal.
    uint64_t generation = 0;
};

namespace {

// Lets a tag match however its expression was typed: "upper( name )" and "UPPER(NAME)" both give
// "UPPER(NAME)".
std::string Normalized(const std::string& e) {
    std::string out;
    for (char ch : e)
        if (ch != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

void Flatten(RELATE4* r, std::vector<RELATE4*>& out) {
    // Taken before the push, so the slot equals the relation's index in `out` and its column in a
    // row.
    r->slot = static_cast<int>(out.size());
    out.push_back(r);
    for (auto& s : r->slaves) Flatten(s.get(), out);
}

// Null or empty text clears `out` and still returns 0, so a caller that needs an expression must
// test `out` as well. The old expression is dropped first and is not restored when parsing fails.
// A `wantType` of 0 accepts every type.
int ParseOn(DATA4* d, const char* text, std::unique_ptr<Expr>& out, char wantType) {
    out.reset();
    if (!text || !*text) return 0;
    int code = 0;
    std::string err;
    out = Expr::Parse(d, text, code, err);
    if (!out) return Fail(d->code, code, std::string("expression \"") + text + "\": " + err);
    if (wantType && out->type() != wantType) {
        out.reset();
        return Fail(d->code, e4exprType, std::string("expression \"") + text + "\" is not logical");
    }
    return 0;
}

// Records of `t` whose key starts with `key` (exact: equals, for a full-length key), until `f`
// returns false.
int ForKey(TAG4* t, const std::string& key, const std::function<bool(long)>& f) {
    // ScanTag stops when its callback returns true, the reverse of `f`. The first key without the
    // prefix ends the scan, since keys sharing a prefix lie together in the tag.
    return ScanTag(t->data, t, key, [&](const std::string& k, uint32_t rec) {
        return k.compare(0, key.size(), key) != 0 || !f(static_cast<long>(rec));
    });
}

TAG4* TagOn(DATA4* d, const std::string& exprText) {
    if (!d->index) return nullptr;
    std::string n = Normalized(exprText);
    // A tag with a filter is passed over because it may lack records, and narrowing by it would
    // lose rows.
    for (auto& t : d->index->tags)
        if (t->filterText.empty() && Normalized(t->exprText) == n) return t.get();
    return nullptr;
}

// Master records that can qualify, from tags; `narrowed` is false when no tag narrows the scan.
int Candidates(RELATE4* top, std::vector<long>& out, bool& narrowed) {
    // Each usable slave tag or query term gives one set of master records, and the result is their
    // intersection. A set may hold too many records, because Build still matches slaves and tests
    // the whole query, but it must not miss one that qualifies.
    narrowed = false;
    DATA4* m = top->data;
    std::vector<std::vector<long>> sets;
    for (auto& s : top->slaves) {
        // Only a slave that drops unmatched rows can rule out a master; with relate4blank the
        // master stays in the result without a match.
        if (s->errorAction != relate4skipRec || !s->slaveTag) continue;
        TAG4* mt = TagOn(m, s->masterExpr->text());
        TAG4* st = s->slaveTag;
        // Keys of the two tags are compared byte for byte, so they must agree in length and in
        // being character or not.
        if (!mt || mt->keyLen != st->keyLen || (mt->keyType == 'C') != (st->keyType == 'C')) continue;
        // The master records whose key the slave tag holds: the smaller table's tag is scanned
        // and each of its keys looked up in the other.
        std::vector<long> recs;
        std::string last;
        bool first = true, found = false;
        int rc = 0, inner = 0;
        if (m->recCount <= s->data->recCount) {
            rc = ScanTag(m, mt, {}, [&](const std::string& key, uint32_t rec) {
                // Equal keys come one after another, so the slave tag is searched once per
                // distinct key and `found` serves the remaining duplicates.
                if (first || key != last) {
                    first = false;
                    last = key;
                    found = false;
                    // The inner callback returns false to stop at the first hit, as existence is
                    // enough. A negative `inner` ends the outer scan and is picked up after it.
                    if ((inner = ForKey(st, key, [&](long) { return found = true, false; })) < 0) return true;
                }
                if (found) recs.push_back(static_cast<long>(rec));
                return false;
            });
        } else {
            rc = ScanTag(s->data, st, {}, [&](const std::string& key, uint32_t) {
                // A repeated slave key would collect the same master records again.
                if (!first && key == last) return false;
                first = false;
                last = key;
                return (inner = ForKey(mt, key, [&](long r) {
                    recs.push_back(r);
                    return true;
                })) < 0;
            });
        }
        if (rc < 0 || (rc = inner) < 0) return rc;
        sets.push_back(std::move(recs));
    }
    if (top->query) {
        for (const auto& term : top->query->EqualityTerms()) {
            TAG4* mt = TagOn(m, term.field->name);
            if (!mt) continue;
            std::string key;
            if (mt->keyType == 'C') {
                // A constant longer than the key cannot be looked up as a prefix, so the term is
                // left to the query test.
                if (term.constant.type != 'C' || term.constant.s.size() > static_cast<size_t>(mt->keyLen)) continue;
                key = term.constant.s;  // compared over the constant's length: a prefix
            } else if (term.constant.type == 'N' && mt->keyType == 'N') {
                key = ValueToKey(term.constant, 'N', 8);
            } else {
                continue;
            }
            std::vector<long> recs;
            if (int rc = ForKey(mt, key, [&](long r) {
                    recs.push_back(r);
                    return true;
                }); rc < 0)
                return rc;
            sets.push_back(std::move(recs));
        }
    }
    // Leaves `narrowed` false, meaning every master must be tried. An empty `out` with `narrowed`
    // true means the opposite: no master qualifies.
    if (sets.empty()) return 0;
    // The sets arrive in key order, while set_intersection and the binary search in Build need
    // record order. For example, {2, 5, 9} and {5, 9, 12} leave {5, 9}.
    for (auto& s : sets) std::sort(s.begin(), s.end());
    out = sets[0];
    out.erase(std::unique(out.begin(), out.end()), out.end());
    for (size_t i = 1; i < sets.size(); ++i) {
        std::vector<long> both;
        std::set_intersection(out.begin(), out.end(), sets[i].begin(), sets[i].end(), std::back_inserter(both));
        out = std::move(both);
    }
    narrowed = true;
    return 0;
}

int Build(RELATE4* top) {
    top->order.clear();
    Flatten(top, top->order);
    const size_t width = top->order.size();
    // Pending changes are written and counts and indexes brought up to date for every table before
    // the first scan, since the candidates and matches below are read from them.
    for (RELATE4* r : top->order) {
        int rc = FlushRecord(r->data);
        if (rc < 0) return rc;
        if ((rc = RefreshCount(r->data)) < 0 || (rc = SyncIndex(r->data)) < 0) return rc;
    }
    DATA4* m = top->data;
    // Master order: the selected tag (with its filter) or record order.
    std::vector<long> masters, narrowed;
    bool narrow = false;
    if (top->optimize)
        if (int rc = Candidates(top, narrowed, narrow); rc < 0) return rc;
    if (m->selected) {
        int rc = ScanTag(m, m->selected, {}, [&](const std::string&, uint32_t rec) {
            const long r = static_cast<long>(rec);
            if (!narrow || std::binary_search(narrowed.begin(), narrowed.end(), r)) masters.push_back(r);
            return false;
        });
        if (rc < 0) return rc;
    } else if (narrow) {
        // Record order is the candidates' own (sorted) order.
        for (long r : narrowed)
            if (r >= 1 && r <= m->recCount) masters.push_back(r);
    } else {
        masters.resize(static_cast<size_t>(m->recCount));
        std::iota(masters.begin(), masters.end(), 1L);
    }
    std::vector<long> rows;
    std::vector<std::string> sortKeys;
    std::vector<long> current(width, 0);
    // `step` returns nothing, so an error is kept here; it stops the recursion and is returned by
    // the master loop.
    int failure = 0;
    // Settles relation `i` for the records already chosen before it, then recurses to the next
    // one; `i == width` means the row is complete. Expressions read the tables' record buffers, so
    // each record is loaded before going deeper. A master with two relate4scan slaves matching 2
    // and 3 records yields 6 rows.
    std::function<void(size_t)> step = [&](size_t i) {
        if (failure) return;
        if (i == width) {
            if (top->query && !top->query->IsTrue()) return;
            rows.insert(rows.end(), current.begin(), current.end());
            // One key is added per stored row, so sortKeys[k] belongs to row k.
            if (top->sort) sortKeys.push_back(top->sort->Key());
            return;
        }
        RELATE4* r = top->order[i];
        DATA4* d = r->data;
        // Puts the slave at end of file with blank fields and empty memos, so that deeper master
        // expressions, the query and the sort don't see values from an earlier row.
        auto blank = [&]() {
            current[i] = 0;
            ReadRecord(d, 0);
            d->recNo = d->recCount + 1;
            d->eof = true;
            BlankBuffer(d, d->record);
            for (auto& f : d->fields) f->memoLoaded = true, f->memo.clear();
            step(i + 1);
        };
        // Recursion starts at 1, so a parent exists and its slot is already settled. Under a blank
        // parent the slave is blank too, even with relate4skipRec, and the row is kept.
        if (current[static_cast<size_t>(r->parent->slot)] == 0) {
            blank();
            return;
        }
        std::vector<long> matches;
        if (r->slaveTag) {
            std::string key = ValueToKey(r->masterExpr->Eval(), r->slaveTag->keyType, r->slaveTag->keyLen);
            if (int rc = ForKey(r->slaveTag, key, [&](long rec) {
                    matches.push_back(rec);
                    // relate4scan collects every match; relate4exact stops after the first.
                    return r->type == relate4scan;
                }); rc < 0) {
                failure = rc;
                return;
            }
        } else {
            // Without a tag the expression's value is itself the record number, cut to a whole
            // number. Anything outside 1 to recCount counts as no match.
            long rec = static_cast<long>(r->masterExpr->Eval().n);
            if (rec >= 1 && rec <= d->recCount) matches.push_back(rec);
        }
        if (matches.empty()) {
            // Returning without a deeper step drops this combination of records; other matches of
            // an outer relation still get their turn.
            if (r->errorAction == relate4skipRec) return;
            blank();
            return;
        }
        // The matches were gathered first, so no record read or deeper key search runs inside the
        // tag scan.
        for (long rec : matches) {
            int rc = ReadRecord(d, rec);
            if (rc < 0) {
                failure = rc;
                return;
            }
            if (rc) continue;  // indexed but not yet counted: being appended elsewhere
            current[i] = rec;
            step(i + 1);
        }
    };
    for (long rec : masters) {
        int rc = ReadRecord(m, rec);
        if (rc < 0) return rc;
        if (rc) continue;
        current[0] = rec;
        step(1);
        if (failure) return failure;
    }
    if (top->sort) {
        std::vector<size_t> idx(sortKeys.size());
        std::iota(idx.begin(), idx.end(), size_t{0});
        // Sorts row numbers rather than rows, and being stable it keeps the master order among
        // equal keys.
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return sortKeys[a] < sortKeys[b]; });
        std::vector<long> sorted;
        sorted.reserve(rows.size());
        for (size_t k : idx) sorted.insert(sorted.end(), rows.begin() + static_cast<long>(k * width), rows.begin() + static_cast<long>((k + 1) * width));
        rows = std::move(sorted);
    }
    top->rows = std::move(rows);
    top->count = width ? static_cast<long>(top->rows.size() / width) : 0;
    top->built = true;
    top->pos = -1;
    top->generation = top->code->generation;
    return 0;
}

// Loads the row at `pos` into all the tables. Outside the rows it sends each table to record 0 and
// returns r4bof or r4eof; with no rows, a `pos` of 0 gives r4eof.
int Position(RELATE4* top) {
    const size_t width = top->order.size();
    if (top->pos < 0 || top->pos >= top->count) {
        for (RELATE4* r : top->order) {
            int rc = d4go(r->data, 0);
            if (rc < 0) return rc;
        }
        return top->pos < 0 ? r4bof : r4eof;
    }
    for (size_t i = 0; i < width; ++i) {
        long rec = top->rows[static_cast<size_t>(top->pos) * width + i];
        int rc = d4go(top->order[i]->data, rec);
        if (rc < 0) return rc;
    }
    return 0;
}

}  // namespace

// The new root is registered in the CODE4's list and lives until relate4free removes and deletes
// it.
RELATE4* relate4init(DATA4* master) {
    if (!master) return nullptr;
    auto* r = new RELATE4();
    r->code = master->code;
    r->data = master;
    r->top = r;
    master->code->relations.push_back(r);
    return r;
}

// The returned pointer belongs to the master's slave list and dies with the whole tree. On failure
// nothing is attached and null is returned.
RELATE4* relate4createSlave(RELATE4* master, DATA4* slave, const char* masterExpr, TAG4* slaveTag) {
    if (!master || !slave || !masterExpr) return nullptr;
    auto r = std::make_unique<RELATE4>();
    r->code = master->code;
    r->data = slave;
    r->parent = master;
    r->top = master->top;
    r->slaveTag = slaveTag;
    if (ParseOn(master->data, masterExpr, r->masterExpr, 0) || !r->masterExpr) {
        // Reached with empty text, which ParseOn accepts; an error already recorded is not
        // replaced.
        if (!r->masterExpr && master->code->errorCode >= 0) Fail(master->code, e4relate, "relation without a master expression");
        return nullptr;
    }
    RELATE4* p = r.get();
    master->slaves.push_back(std::move(r));
    master->top->built = false;
    return p;
}

int relate4type(RELATE4* r, int type) {
    if (!r || (type != relate4exact && type != relate4scan)) return r ? Fail(r->code, e4parm, "relation type must be 108 or 109") : e4parm;
    r->type = type;
    r->top->built = false;
    return 0;
}

int relate4errorAction(RELATE4* r, int action) {
    if (!r || (action != relate4blank && action != relate4skipRec)) return r ? Fail(r->code, e4parm, "error action must be 105 or 106") : e4parm;
    r->errorAction = action;
    r->top->built = false;
    return 0;
}

// Any relation of the tree may be passed, but the query is parsed on the root's table and must be
// logical. Null or empty text removes it.
int relate4querySet(RELATE4* r, const char* expr) {
    if (!r) return e4parm;
    r = r->top;
    r->built = false;
    return ParseOn(r->data, expr, r->query, 'L');
}

int relate4sortSet(RELATE4* r, const char* expr) {
    if (!r) return e4parm;
    r = r->top;
    r->built = false;
    return ParseOn(r->data, expr, r->sort, 0);
}

int relate4skipEnable(RELATE4* r, int enable) {
    if (!r) return e4parm;
    r->top->skipEnabled = enable != 0;
    return 0;
}

int relate4optimizeSet(RELATE4* r, int enable) {
    if (!r) return e4parm;
    r->top->optimize = enable != 0;
    r->top->built = false;
    return 0;
}

int relate4top(RELATE4* r) {
    if (!r) return e4parm;
    r = r->top;
    // Rows are built anew at each start of a walk, except straight after relate4count, whose rows
    // are used once.
    if (!r->fresh || r->generation != r->code->generation) {
        int rc = Build(r);
        if (rc < 0) return rc;
    }
    r->fresh = false;
    r->pos = 0;
    return Position(r);
}

int relate4bottom(RELATE4* r) {
    if (!r) return e4parm;
    r = r->top;
    int rc = r->fresh && r->generation == r->code->generation ? 0 : Build(r);
    if (rc < 0) return rc;
    r->fresh = false;
    r->pos = r->count - 1;
    // Without rows `pos` would be -1 and report r4bof; 0 makes an empty result report r4eof.
    if (r->count == 0) r->pos = 0;
    return Position(r);
}

int relate4skip(RELATE4* r, long n) {
    if (!r) return e4parm;
    r = r->top;
    if (!r->built) {
        int rc = relate4top(r);
        if (rc) return rc;
        // Going to the first row used up one step, so skipping 1 on an unbuilt relation lands on
        // row 0.
        --n;
    }
    r->fresh = false;
    long target = r->pos + n;
    if (target >= r->count) {
        r->pos = r->count;
        return Position(r);
    }
    // Moving back past the start stays on the first row and returns r4bof: from row 2, a skip of
    // -5 gives target -3 and ends on row 0.
    if (target < 0) {
        r->pos = 0;
        int rc = Position(r);
        return rc ? rc : r4bof;
    }
    r->pos = target;
    return Position(r);
}

int relate4skipMaster(RELATE4* r, long n) {
    if (!r) return e4parm;
    r = r->top;
    if (!r->built) return relate4top(r);
    const size_t width = r->order.size();
    long p = r->pos;
    for (; n > 0; --n) {
        // -1 matches no record number, so from before the first row one step reaches row 0. With
        // masters 4, 4, 7, one step from row 0 reaches row 2.
        long master = p >= 0 && p < r->count ? r->rows[static_cast<size_t>(p) * width] : -1;
        do ++p;
        while (p < r->count && r->rows[static_cast<size_t>(p) * width] == master);
    }
    r->pos = std::min(p, r->count);
    return Position(r);
}

long relate4count(RELATE4* r) {
    if (!r) return e4parm;
    r = r->top;
    // Counts complete rows, not masters. Build leaves `pos` at -1, and marking the rows fresh
    // spares the next relate4top or relate4bottom a second build.
    if (!r->built || !r->fresh) {
        int rc = Build(r);
        if (rc < 0) return rc;
        r->fresh = true;
    }
    return r->count;
}

DATA4* relate4data(RELATE4* r) { return r ? r->data : nullptr; }

// Frees the whole tree whichever relation is passed, so all handles to it become invalid. Tables
// are closed first, while the nodes that point to them still exist.
int relate4free(RELATE4* r, int closeFiles) {
    if (!r) return e4parm;
    r = r->top;
    CODE4* c = r->code;
    std::vector<RELATE4*> all;
    Flatten(r, all);
    if (closeFiles)
        for (RELATE4* x : all) d4close(x->data);
    auto& v = c->relations;
    v.erase(std::remove(v.begin(), v.end(), r), v.end());
    delete r;
    return 0;
}

// ---- Expressions as a handle ----

EXPR4* expr4parse(DATA4* d, const char* text) {
    // The caller owns the returned handle and gives it up through expr4free or a successful
    // expr4calcCreate.
    if (!d || !text) return nullptr;
    int code = 0;
    std::string err;
    auto e = Expr::Parse(d, text, code, err);
    if (!e) {
        Fail(d->code, code, std::string("expression \"") + text + "\": " + err);
        return nullptr;
    }
    auto* h = new EXPR4();
    h->expr = std::move(e);
    h->code = d->code;
    return h;
}

// On success the handle is deleted and must not be used again, while the expression stays in
// `calcs` under the uppercased name, replacing any earlier one. On failure the caller keeps the
// handle.
int expr4calcCreate(CODE4* c, EXPR4* e, const char* name) {
    if (!c || !e || !name || !*name) return c ? Fail(c, e4parm, "calculation without a name or expression") : e4parm;
    std::string key = name;
    for (auto& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    c->calcs[key] = e->expr;
    delete e;
    return 0;
}

void expr4free(EXPR4* e) { delete e; }
int expr4type(EXPR4* e) { return e ? e->expr->type() : 0; }
int expr4len(EXPR4* e) { return e ? e->expr->length() : 0; }
double expr4double(EXPR4* e) {
    if (!e) return 0;
    Value v = e->expr->Eval();
    // A logical result becomes 1 or 0.
    return v.type == 'L' ? v.b : v.n;
}
int expr4true(EXPR4* e) { return e && e->expr->IsTrue(); }
int expr4vary(EXPR4* e, const char** result) {
    if (!e) return e4parm;
    if (!result) return Fail(e->code, e4parm, "expr4vary: no result pointer");
    Value v = e->expr->Eval();
    // The text is held in the handle, so the pointer given out lasts only until the next expr4vary
    // on it or until the handle is deleted. Values that are not character are converted with a
    // length of 20.
    e->buffer = v.type == 'C' ? v.s : ValueToKey(v, 'C', 20);
    *result = e->buffer.c_str();
    return static_cast<int>(e->buffer.size());
}
