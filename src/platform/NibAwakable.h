#pragma once

// A widget made from an interface file that finishes its own set-up once the whole file has been
// read (its named children exist then): the loader calls awakeFromNib() on each such widget,
// children before their parents.
class NibAwakable {
public:
    virtual ~NibAwakable() = default;
    virtual void awakeFromNib() {}
};
