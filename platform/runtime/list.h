// Intrusive doubly linked lists with a head, as the firmware interfaces use them.
#pragma once

#include "platform/uefi/base.h"

struct LIST_ENTRY {
  LIST_ENTRY* ForwardLink;
  LIST_ENTRY* BackLink;
};

inline void InitializeListHead(LIST_ENTRY* Head) {
  Head->ForwardLink = Head;
  Head->BackLink = Head;
}

inline bool IsListEmpty(const LIST_ENTRY* Head) { return Head->ForwardLink == Head; }

inline bool IsNull(const LIST_ENTRY* Head, const LIST_ENTRY* Node) { return Head == Node; }

inline void InsertHeadList(LIST_ENTRY* Head, LIST_ENTRY* Entry) {
  Entry->ForwardLink = Head->ForwardLink;
  Entry->BackLink = Head;
  Head->ForwardLink->BackLink = Entry;
  Head->ForwardLink = Entry;
}

inline void InsertTailList(LIST_ENTRY* Head, LIST_ENTRY* Entry) {
  Entry->ForwardLink = Head;
  Entry->BackLink = Head->BackLink;
  Head->BackLink->ForwardLink = Entry;
  Head->BackLink = Entry;
}

// Inserts Entry right before Before (which may be the head: then at the tail).
inline void InsertBeforeEntry(LIST_ENTRY* Before, LIST_ENTRY* Entry) { InsertTailList(Before, Entry); }

inline void RemoveEntryList(LIST_ENTRY* Entry) {
  Entry->ForwardLink->BackLink = Entry->BackLink;
  Entry->BackLink->ForwardLink = Entry->ForwardLink;
  Entry->ForwardLink = Entry;
  Entry->BackLink = Entry;
}

// Hands every entry of From to To, in order, and leaves From empty. To's own
// entries, if any, are forgotten: empty it first.
inline void MoveList(LIST_ENTRY* From, LIST_ENTRY* To) {
  if (IsListEmpty(From)) {
    InitializeListHead(To);
    return;
  }
  To->ForwardLink = From->ForwardLink;
  To->BackLink = From->BackLink;
  To->ForwardLink->BackLink = To;
  To->BackLink->ForwardLink = To;
  InitializeListHead(From);
}

// The links of a list for range for: for (LIST_ENTRY* Link : ListLinks(&Head)).
// The loop body must not take the current link out of the list.
class LIST_LINKS {
 public:
  class ITERATOR {
   public:
    explicit ITERATOR(LIST_ENTRY* Link) : Link_(Link) {}
    LIST_ENTRY* operator*() const { return Link_; }
    ITERATOR& operator++() {
      Link_ = Link_->ForwardLink;
      return *this;
    }
    bool operator!=(const ITERATOR& Other) const { return Link_ != Other.Link_; }

   private:
    LIST_ENTRY* Link_;
  };
  explicit LIST_LINKS(const LIST_ENTRY* Head) : Head_(const_cast<LIST_ENTRY*>(Head)) {}
  ITERATOR begin() const { return ITERATOR(Head_->ForwardLink); }
  ITERATOR end() const { return ITERATOR(Head_); }

 private:
  LIST_ENTRY* Head_;
};
inline LIST_LINKS ListLinks(const LIST_ENTRY* Head) { return LIST_LINKS(Head); }

// The record that holds a link: BASE_CR(Link, SHELL_COMMAND_ENTRY, Link).
// A type name takes no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define BASE_CR(Record, Type, Field) \
  reinterpret_cast<Type*>(reinterpret_cast<UINT8*>(Record) - __builtin_offsetof(Type, Field))
// NOLINTEND(bugprone-macro-parentheses)

// Inserts Entry into a sorted list right before the first node for which
// GoesBefore(Entry, Node) holds (at the tail when none does).
template <typename GOES_BEFORE>
void InsertSorted(LIST_ENTRY* Head, LIST_ENTRY* Entry, GOES_BEFORE GoesBefore) {
  LIST_ENTRY* Node = Head->ForwardLink;
  while (Node != Head && !GoesBefore(Entry, Node)) Node = Node->ForwardLink;
  InsertBeforeEntry(Node, Entry);
}
