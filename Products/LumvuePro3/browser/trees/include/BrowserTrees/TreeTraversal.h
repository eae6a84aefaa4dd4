// A walk over the items of a tree that calls a consumer once per item: depth first (pre-order)
// or breadth first (level order). The walk asks an item source for the top-level items and the
// children, so the tree controls and a plain model walk with the same code. Only items the
// source has are visited; the consumer may change their states but must not delete items.
#pragma once

#include <deque>
#include <vector>

template <class Item>
class ITreeItemWalkSource {
public:
    virtual ~ITreeItemWalkSource() = default;
    // The first top-level item, the next sibling and the first child; a null item for none.
    virtual Item GetRootItem() = 0;
    virtual Item GetNextSiblingItem(Item item) = 0;
    virtual Item GetChildItem(Item item) = 0;
};

template <class Item>
class INodeConsumer {
public:
    virtual ~INodeConsumer() = default;
    virtual void Consume(Item item) = 0;
};

template <class Item>
class TreeTraversal {
public:
    TreeTraversal(ITreeItemWalkSource<Item>& source, INodeConsumer<Item>& consumer)
        : m_source(source), m_consumer(consumer) {}
    virtual ~TreeTraversal() = default;

    void Run() {
        m_queue.clear();
        std::vector<Item> list;
        Siblings(m_source.GetRootItem(), list);
        Schedule(list);
        while (!m_queue.empty()) {
            const Item item = m_queue.front();
            m_queue.pop_front();
            m_consumer.Consume(item);
            list.clear();
            Siblings(m_source.GetChildItem(item), list);
            Schedule(list);
        }
    }

protected:
    virtual void Schedule(const std::vector<Item>& items) = 0;
    std::deque<Item> m_queue;

private:
    void Siblings(Item first, std::vector<Item>& list) {
        for (Item item = first; item; item = m_source.GetNextSiblingItem(item)) list.push_back(item);
    }
    ITreeItemWalkSource<Item>& m_source;
    INodeConsumer<Item>& m_consumer;
};

template <class Item>
class DepthFirstTreeTraversal : public TreeTraversal<Item> {
public:
    using TreeTraversal<Item>::TreeTraversal;

protected:
    // The first item comes out first.
    void Schedule(const std::vector<Item>& items) override {
        for (auto it = items.rbegin(); it != items.rend(); ++it) this->m_queue.push_front(*it);
    }
};

template <class Item>
class BreadthFirstTreeTraversal : public TreeTraversal<Item> {
public:
    using TreeTraversal<Item>::TreeTraversal;

protected:
    void Schedule(const std::vector<Item>& items) override {
        for (const Item& item : items) this->m_queue.push_back(item);
    }
};
