namespace leanline {}
