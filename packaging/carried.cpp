// Anchor of the library that carries the updater program as a resource.
