// The headless host.
