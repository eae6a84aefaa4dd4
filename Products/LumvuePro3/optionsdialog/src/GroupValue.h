// One int value of an option group, read or written through the options container: the group's
// handle is taken for each access and its lock held only for that read or write.
#pragma once

#include "Options/Options.h"

template <class Group, OptionsPtr<Group> (COptions::*Get)(), int Group::*Member>
int ReadValue(COptions& options) {
    OptionsPtr<Group> group = (options.*Get)();
    auto lock = group.Lock();
    Group* object = lock.Get();
    return object ? object->*Member : 0;
}

template <class Group, OptionsPtr<Group> (COptions::*Get)(), int Group::*Member>
void WriteValue(COptions& options, int value) {
    OptionsPtr<Group> group = (options.*Get)();
    auto lock = group.Lock();
    if (Group* object = lock.Get()) object->*Member = value;
}

