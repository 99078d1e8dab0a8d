/*
 * Lets a component say at run time whether it counts as its type's singleton.
 */
#pragma once

class ISinglentonComponent {
 public:
  virtual ~ISinglentonComponent() = default;
  virtual bool isSinglentonObject() = 0;
};
