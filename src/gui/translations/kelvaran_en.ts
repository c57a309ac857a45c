<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About Kelvaran</source>
        <translation>About Kelvaran</translation>
    </message>
    <message>
        <source>Kelvaran Version %1</source>
        <translation>Kelvaran Version %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CClockControl</name>
    <message>
        <source>%1 paused</source>
        <translation>%1 paused</translation>
    </message>
</context>
<context>
    <name>CConsoleWindow</name>
    <message>
        <source>Console - %1</source>
        <translation>Console - %1</translation>
    </message>
</context>
<context>
    <name>CDeviceListDlg</name>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>Managed switch</source>
        <translation>Managed switch</translation>
    </message>
    <message>
        <source>Hub</source>
        <translation>Hub</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>Make DHCP client</source>
        <translation>Make DHCP client</translation>
    </message>
    <message>
        <source>Make DHCP server</source>
        <translation>Make DHCP server</translation>
    </message>
    <message>
        <source>Make DNS client</source>
        <translation>Make DNS client</translation>
    </message>
    <message>
        <source>Make DNS server</source>
        <translation>Make DNS server</translation>
    </message>
    <message>
        <source>Make HTTP client</source>
        <translation>Make HTTP client</translation>
    </message>
    <message>
        <source>Make HTTP server</source>
        <translation>Make HTTP server</translation>
    </message>
    <message>
        <source>Device configuration</source>
        <translation>Device configuration</translation>
    </message>
    <message>
        <source>Aplication services</source>
        <translation>Application services</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>Default count port</source>
        <translation>Default count port</translation>
    </message>
    <message>
        <source>The device name has at most 15 characters.</source>
        <translation>The device name has at most 15 characters.</translation>
    </message>
</context>
<context>
    <name>CDeviceListView</name>
    <message>
        <source>Moving</source>
        <translation>Moving</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>Managed switch</source>
        <translation>Managed switch</translation>
    </message>
    <message>
        <source>Hub</source>
        <translation>Hub</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>Insert new device</source>
        <translation>Insert new device</translation>
    </message>
    <message>
        <source>Delete user device</source>
        <translation>Delete user device</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>User device</source>
        <translation>User device</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>Kelvaran topology (*.ntw)</source>
        <translation>Kelvaran topology (*.ntw)</translation>
    </message>
    <message>
        <source>simulation mode holds at a frame: press Step or Play to finish the edit</source>
        <translation>simulation mode holds at a frame: press Step or Play to finish the edit</translation>
    </message>
    <message>
        <source>is paused: press Resume or Step to finish the edit</source>
        <translation>is paused: press Resume or Step to finish the edit</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Event log</source>
        <translation>Event log</translation>
    </message>
    <message>
        <source>Simulation</source>
        <translation>Simulation</translation>
    </message>
    <message>
        <source>Simulation &amp;mode</source>
        <translation>Simulation &amp;mode</translation>
    </message>
    <message>
        <source>Stop the clock before each frame and watch it travel its cable</source>
        <translation>Stop the clock before each frame and watch it travel its cable</translation>
    </message>
    <message>
        <source>Add &amp;ping</source>
        <translation>Add &amp;ping</translation>
    </message>
    <message>
        <source>In simulation mode: click a source and a target device to send one echo</source>
        <translation>In simulation mode: click a source and a target device to send one echo</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>Paste &amp;Special...</source>
        <translation>Paste &amp;Special...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>&amp;Fit to window</source>
        <translation>&amp;Fit to window</translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation>Zoom &amp;in</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>Zoom &amp;out</translation>
    </message>
    <message>
        <source>&amp;Actual size</source>
        <translation>&amp;Actual size</translation>
    </message>
    <message>
        <source>Spanning-tree &amp;legend</source>
        <translation>Spanning-tree &amp;legend</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>Arrow</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>Insert new device</source>
        <translation>Insert new device</translation>
    </message>
    <message>
        <source>&amp;About Kelvaran...</source>
        <translation>&amp;About Kelvaran...</translation>
    </message>
    <message>
        <source>Save log window</source>
        <translation>Save log window</translation>
    </message>
    <message>
        <source>Memory limit...</source>
        <translation>Memory limit...</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Pause or resume the simulated clock</source>
        <translation>Pause or resume the simulated clock</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Advance the paused clock by one refresh period</source>
        <translation>Advance the paused clock by one refresh period</translation>
    </message>
    <message>
        <source>Next pane</source>
        <translation>Next pane</translation>
    </message>
    <message>
        <source>Previous pane</source>
        <translation>Previous pane</translation>
    </message>
    <message>
        <source>Back to the arrow</source>
        <translation>Back to the arrow</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>Recent File</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>&amp;Slovak</source>
        <translation>&amp;Slovak</translation>
    </message>
    <message>
        <source>&amp;English</source>
        <translation>&amp;English</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Undo %1</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Redo %1</translation>
    </message>
    <message>
        <source>Memory limit</source>
        <translation>Memory limit</translation>
    </message>
    <message>
        <source>The clock pauses when the program uses more memory than this (now %1 MB), MB:</source>
        <translation>The clock pauses when the program uses more memory than this (now %1 MB), MB:</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Speed of the simulated clock</source>
        <translation>Speed of the simulated clock</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>Simulated time</source>
        <translation>Simulated time</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Save changes to %1?</translation>
    </message>
    <message>
        <source>The topology has changes that are not saved.</source>
        <translation>The topology has changes that are not saved.</translation>
    </message>
    <message>
        <source>The log could not be written</source>
        <translation>The log could not be written</translation>
    </message>
    <message>
        <source>Log written to %1</source>
        <translation>Log written to %1</translation>
    </message>
</context>
<context>
    <name>CPropertyDlg</name>
    <message>
        <source>The net mask must be contiguous</source>
        <translation>The net mask must be contiguous</translation>
    </message>
    <message>
        <source>Host properties</source>
        <translation>Host properties</translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>Net mask</source>
        <translation>Net mask</translation>
    </message>
    <message>
        <source>Default gateway</source>
        <translation>Default gateway</translation>
    </message>
    <message>
        <source>Host name</source>
        <translation>Host name</translation>
    </message>
    <message>
        <source>Make DHCP client</source>
        <translation>Make DHCP client</translation>
    </message>
    <message>
        <source>Make DHCP server</source>
        <translation>Make DHCP server</translation>
    </message>
    <message>
        <source>Make HTTP client</source>
        <translation>Make HTTP client</translation>
    </message>
    <message>
        <source>Make HTTP server</source>
        <translation>Make HTTP server</translation>
    </message>
    <message>
        <source>Make DNS client</source>
        <translation>Make DNS client</translation>
    </message>
    <message>
        <source>Make DNS server</source>
        <translation>Make DNS server</translation>
    </message>
    <message>
        <source>Hub properties</source>
        <translation>Hub properties</translation>
    </message>
    <message>
        <source>Switch properties</source>
        <translation>Switch properties</translation>
    </message>
    <message>
        <source>Hub name</source>
        <translation>Hub name</translation>
    </message>
    <message>
        <source>Switch name</source>
        <translation>Switch name</translation>
    </message>
    <message>
        <source>Router interface configuration</source>
        <translation>Router interface configuration</translation>
    </message>
    <message>
        <source>Use selected address</source>
        <translation>Use selected address</translation>
    </message>
    <message>
        <source>NET mask</source>
        <translation>NET mask</translation>
    </message>
    <message>
        <source>Route table configuration</source>
        <translation>Route table configuration</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Destination</translation>
    </message>
    <message>
        <source>Next hop</source>
        <translation>Next hop</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>DHCP Server configuration</source>
        <translation>DHCP Server configuration</translation>
    </message>
    <message>
        <source>First free IP address</source>
        <translation>First free IP address</translation>
    </message>
    <message>
        <source>Prefered net mask</source>
        <translation>Preferred net mask</translation>
    </message>
    <message>
        <source>Prefered DNS server</source>
        <translation>Preferred DNS server</translation>
    </message>
    <message>
        <source>Connection properties</source>
        <translation>Connection properties</translation>
    </message>
</context>
<context>
    <name>CRouterPropertiesDlg</name>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>Net mask</source>
        <translation>Net mask</translation>
    </message>
    <message>
        <source>MAC address</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Next hop</source>
        <translation>Next hop</translation>
    </message>
    <message>
        <source>Metric</source>
        <translation>Metric</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Configure interface</source>
        <translation>Configure interface</translation>
    </message>
    <message>
        <source>This router has no interface yet: press Insert interface to add one.</source>
        <translation>This router has no interface yet: press Insert interface to add one.</translation>
    </message>
    <message>
        <source>Router properties</source>
        <translation>Router properties</translation>
    </message>
    <message>
        <source>Insert interface</source>
        <translation>Insert interface</translation>
    </message>
    <message>
        <source>Insert table item</source>
        <translation>Insert table item</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Interfaces</source>
        <translation>Interfaces</translation>
    </message>
    <message>
        <source>Routing table</source>
        <translation>Routing table</translation>
    </message>
    <message>
        <source>Router properties - choose the port of %1</source>
        <translation>Router properties - choose the port of %1</translation>
    </message>
    <message>
        <source>A cable from %1 is being connected to %2: select the interface and press Connect.</source>
        <translation>A cable from %1 is being connected to %2: select the interface and press Connect.</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Select the interface to configure</source>
        <translation>Select the interface to configure</translation>
    </message>
    <message>
        <source>Select the interface to connect</source>
        <translation>Select the interface to connect</translation>
    </message>
</context>
<context>
    <name>CSimulationPane</name>
    <message>
        <source>Step</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Back to real time</source>
        <translation>Back to real time</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>The frame before: the document as opened runs again with the same inputs</source>
        <translation>The frame before: the document as opened runs again with the same inputs</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>The document as opened, its clock at 0</source>
        <translation>The document as opened, its clock at 0</translation>
    </message>
    <message>
        <source>Add ping</source>
        <translation>Add ping</translation>
    </message>
    <message>
        <source>Click a source and a target device: one echo goes from the source to the target</source>
        <translation>Click a source and a target device: one echo goes from the source to the target</translation>
    </message>
    <message>
        <source>Play speed</source>
        <translation>Play speed</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Show:</translation>
    </message>
    <message>
        <source>other</source>
        <translation>other</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>From</source>
        <translation>From</translation>
    </message>
    <message>
        <source>To</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Back cannot run the session again after edits of the topology; use Reset</source>
        <translation>Back cannot run the session again after edits of the topology; use Reset</translation>
    </message>
    <message>
        <source>No frame stepped yet</source>
        <translation>No frame stepped yet</translation>
    </message>
    <message>
        <source>This is the first frame stepped; Reset goes further</source>
        <translation>This is the first frame stepped; Reset goes further</translation>
    </message>
    <message>
        <source>Back at frame %1</source>
        <translation>Back at frame %1</translation>
    </message>
    <message>
        <source>Reset: the document as opened, the clock at 0</source>
        <translation>Reset: the document as opened, the clock at 0</translation>
    </message>
    <message>
        <source>Add ping: click the source host or router</source>
        <translation>Add ping: click the source host or router</translation>
    </message>
    <message>
        <source>%1 sends no echoes: click a host or router as the source</source>
        <translation>%1 sends no echoes: click a host or router as the source</translation>
    </message>
    <message>
        <source>Add ping from %1: click the target device</source>
        <translation>Add ping from %1: click the target device</translation>
    </message>
    <message>
        <source>Ping from %1 to %2 sent: Step to follow it</source>
        <translation>Ping from %1 to %2 sent: Step to follow it</translation>
    </message>
    <message>
        <source>The simulation is not running</source>
        <translation>The simulation is not running</translation>
    </message>
    <message>
        <source>Nothing to step: no frame is going to be sent</source>
        <translation>Nothing to step: no frame is going to be sent</translation>
    </message>
    <message>
        <source>No frame within %1 s</source>
        <translation>No frame within %1 s</translation>
    </message>
    <message>
        <source>%1 port %2 -&gt; %3 port %4 at %5</source>
        <translation>%1 port %2 -&gt; %3 port %4 at %5</translation>
    </message>
    <message>
        <source>Why it was sent:</source>
        <translation>Why it was sent:</translation>
    </message>
    <message>
        <source>Where it arrived:</source>
        <translation>Where it arrived:</translation>
    </message>
</context>
<context>
    <name>CWorkspaceView</name>
    <message>
        <source>Add %1</source>
        <translation>Add %1</translation>
    </message>
    <message>
        <source>Insert interface %1 into %2</source>
        <translation>Insert interface %1 into %2</translation>
    </message>
    <message>
        <source>Configure interface %1 of %2</source>
        <translation>Configure interface %1 of %2</translation>
    </message>
    <message>
        <source>Insert table item %1 into %2</source>
        <translation>Insert table item %1 into %2</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Hub</source>
        <translation>Hub</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>Managed switch</source>
        <translation>Managed switch</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>Blocking</source>
        <translation>Blocking</translation>
    </message>
    <message>
        <source>Listening</source>
        <translation>Listening</translation>
    </message>
    <message>
        <source>Learning</source>
        <translation>Learning</translation>
    </message>
    <message>
        <source>Forwarding</source>
        <translation>Forwarding</translation>
    </message>
    <message>
        <source>Add host</source>
        <translation>Add host</translation>
    </message>
    <message>
        <source>Add hub</source>
        <translation>Add hub</translation>
    </message>
    <message>
        <source>Add switch</source>
        <translation>Add switch</translation>
    </message>
    <message>
        <source>Add managed switch</source>
        <translation>Add managed switch</translation>
    </message>
    <message>
        <source>Add router</source>
        <translation>Add router</translation>
    </message>
    <message>
        <source>Zoom %1 %</source>
        <translation>Zoom %1 %</translation>
    </message>
    <message>
        <source>%1: click on the workspace to place one (Escape: back to the arrow)</source>
        <translation>%1: click on the workspace to place one (Escape: back to the arrow)</translation>
    </message>
    <message>
        <source>Connection: click the device at the other end (Escape cancels)</source>
        <translation>Connection: click the device at the other end (Escape cancels)</translation>
    </message>
    <message>
        <source>Connection: click a device, then the device at the other end, or drag from one to the other</source>
        <translation>Connection: click a device, then the device at the other end, or drag from one to the other</translation>
    </message>
    <message>
        <source>Arrow: click to select, drag to move, drag on the empty workspace to select several; right-click for more</source>
        <translation>Arrow: click to select, drag to move, drag on the empty workspace to select several; right-click for more</translation>
    </message>
    <message>
        <source>Link up</source>
        <translation>Link up</translation>
    </message>
    <message>
        <source>Link down</source>
        <translation>Link down</translation>
    </message>
    <message>
        <source>Shut down</source>
        <translation>Shut down</translation>
    </message>
    <message>
        <source>Port blocks</source>
        <translation>Port blocks</translation>
    </message>
    <message>
        <source>Listens</source>
        <translation>Listens</translation>
    </message>
    <message>
        <source>Learns</source>
        <translation>Learns</translation>
    </message>
    <message>
        <source>being made</source>
        <translation>being made</translation>
    </message>
    <message>
        <source>link up</source>
        <translation>link up</translation>
    </message>
    <message>
        <source>link down</source>
        <translation>link down</translation>
    </message>
    <message>
        <source>Cable %1 port %2 - %3 port %4</source>
        <translation>Cable %1 port %2 - %3 port %4</translation>
    </message>
    <message>
        <source>Move %1</source>
        <translation>Move %1</translation>
    </message>
    <message>
        <source>Move %1 devices</source>
        <translation>Move %1 devices</translation>
    </message>
    <message>
        <source>Connect %1 and %2</source>
        <translation>Connect %1 and %2</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Sniffer</source>
        <translation>Sniffer</translation>
    </message>
    <message>
        <source>Stop recording</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Record to file…</source>
        <translation>Record to file…</translation>
    </message>
    <message>
        <source>Open console</source>
        <translation>Open console</translation>
    </message>
    <message>
        <source>Web client</source>
        <translation>Web client</translation>
    </message>
    <message>
        <source>Configure DHCP server</source>
        <translation>Configure DHCP server</translation>
    </message>
    <message>
        <source>Configure interface</source>
        <translation>Configure interface</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Waiting for the simulated clock, which %1</source>
        <translation>Waiting for the simulated clock, which %1</translation>
    </message>
    <message>
        <source>%1: this kind of device cannot be simulated in this build</source>
        <translation>%1: this kind of device cannot be simulated in this build</translation>
    </message>
    <message>
        <source>The connection could not be made</source>
        <translation>The connection could not be made</translation>
    </message>
    <message>
        <source>The console of %1 cannot be opened now</source>
        <translation>The console of %1 cannot be opened now</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>Delete %1</translation>
    </message>
    <message>
        <source>Delete cable</source>
        <translation>Delete cable</translation>
    </message>
    <message>
        <source>Delete %1 objects</source>
        <translation>Delete %1 objects</translation>
    </message>
    <message>
        <source>%1 device(s) copied</source>
        <translation>%1 device(s) copied</translation>
    </message>
    <message>
        <source>Paste %1 device(s)</source>
        <translation>Paste %1 device(s)</translation>
    </message>
    <message>
        <source>Rename %1 to %2</source>
        <translation>Rename %1 to %2</translation>
    </message>
    <message>
        <source>Change properties of %1</source>
        <translation>Change properties of %1</translation>
    </message>
    <message>
        <source>Recording %1 to %2</source>
        <translation>Recording %1 to %2</translation>
    </message>
    <message>
        <source>Spanning tree</source>
        <translation>Spanning tree</translation>
    </message>
    <message>
        <source>Cable ends</source>
        <translation>Cable ends</translation>
    </message>
</context>
<context>
    <name>CaptureFile</name>
    <message>
        <source>Capture</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>pcapng captures (*.pcapng);;All files (*)</source>
        <translation>pcapng captures (*.pcapng);;All files (*)</translation>
    </message>
</context>
<context>
    <name>SnifferDlg</name>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Save as pcapng…</source>
        <translation>Save as pcapng…</translation>
    </message>
    <message>
        <source>Podrobné informácie</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Uložené pakety:</source>
        <translation>Stored packets:</translation>
    </message>
    <message>
        <source>Pocet paketov:</source>
        <translation>Packet count:</translation>
    </message>
    <message>
        <source>Aktuálny paket:</source>
        <translation>Current packet:</translation>
    </message>
    <message>
        <source>Smer:</source>
        <translation>Direction:</translation>
    </message>
    <message>
        <source>Cas presunu:</source>
        <translation>Transfer time:</translation>
    </message>
    <message>
        <source>Linková vrstva:</source>
        <translation>Link layer:</translation>
    </message>
    <message>
        <source>Zdrojová MAC:</source>
        <translation>Source MAC:</translation>
    </message>
    <message>
        <source>Cielová MAC:</source>
        <translation>Destination MAC:</translation>
    </message>
    <message>
        <source>Protokol:</source>
        <translation>Protocol:</translation>
    </message>
    <message>
        <source>Sietová vrstva:</source>
        <translation>Network layer:</translation>
    </message>
    <message>
        <source>Zdrojová IP:</source>
        <translation>Source IP:</translation>
    </message>
    <message>
        <source>Cielová IP:</source>
        <translation>Destination IP:</translation>
    </message>
    <message>
        <source>TTL:</source>
        <translation>TTL:</translation>
    </message>
    <message>
        <source>Aplikacna vrstva:</source>
        <translation>Application layer:</translation>
    </message>
    <message>
        <source>Zdrojový port:</source>
        <translation>Source port:</translation>
    </message>
    <message>
        <source>Cielový port:</source>
        <translation>Destination port:</translation>
    </message>
    <message>
        <source>Sekven. cislo:</source>
        <translation>Sequence number:</translation>
    </message>
    <message>
        <source>Ack. cislo:</source>
        <translation>Ack number:</translation>
    </message>
    <message>
        <source>Ostatné protokoly:</source>
        <translation>Other protocols:</translation>
    </message>
    <message>
        <source>ARP paket:</source>
        <translation>ARP packet:</translation>
    </message>
    <message>
        <source>ICMP paket:</source>
        <translation>ICMP packet:</translation>
    </message>
    <message>
        <source>STP paket:</source>
        <translation>STP packet:</translation>
    </message>
    <message>
        <source>RIP paket:</source>
        <translation>RIP packet:</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>IP protokol</source>
        <translation>About Kelvaran&lt;/source&gt;
        &lt;translation&gt;About Kelvaran&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Kelvaran Version %1&lt;/source&gt;
        &lt;translation&gt;Kelvaran Version %1&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;OK&lt;/source&gt;
        &lt;translation&gt;OK&lt;/translation&gt;
    &lt;/message&gt;
&lt;/context&gt;
&lt;context&gt;
    &lt;name&gt;CClockControl&lt;/name&gt;
    &lt;message&gt;
        &lt;source&gt;%1 paused&lt;/source&gt;
        &lt;translation&gt;%1 paused&lt;/translation&gt;
    &lt;/message&gt;
&lt;/context&gt;
&lt;context&gt;
    &lt;name&gt;CConsoleWindow&lt;/name&gt;
    &lt;message&gt;
        &lt;source&gt;Console - %1&lt;/source&gt;
        &lt;translation&gt;Console - %1&lt;/translation&gt;
    &lt;/message&gt;
&lt;/context&gt;
&lt;context&gt;
    &lt;name&gt;CDeviceListDlg&lt;/name&gt;
    &lt;message&gt;
        &lt;source&gt;Host&lt;/source&gt;
        &lt;translation&gt;Host&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Switch&lt;/source&gt;
        &lt;translation&gt;Switch&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Managed switch&lt;/source&gt;
        &lt;translation&gt;Managed switch&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Hub&lt;/source&gt;
        &lt;translation&gt;Hub&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Router&lt;/source&gt;
        &lt;translation&gt;Router&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Connection&lt;/source&gt;
        &lt;translation&gt;Connection&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Make DHCP client&lt;/source&gt;
        &lt;translation&gt;Make DHCP client&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Make DHCP server&lt;/source&gt;
        &lt;translation&gt;Make DHCP server&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Make DNS client&lt;/source&gt;
        &lt;translation&gt;Make DNS client&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Make DNS server&lt;/source&gt;
        &lt;translation&gt;Make DNS server&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Make HTTP client&lt;/source&gt;
        &lt;translation&gt;Make HTTP client&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Make HTTP server&lt;/source&gt;
        &lt;translation&gt;Make HTTP server&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Device configuration&lt;/source&gt;
        &lt;translation&gt;Device configuration&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Aplication services&lt;/source&gt;
        &lt;translation&gt;Application services&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Device name&lt;/source&gt;
        &lt;translation&gt;Device name&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Default count port&lt;/source&gt;
        &lt;translation&gt;Default count port&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;The device name has at most 15 characters.&lt;/source&gt;
        &lt;translation&gt;The device name has at most 15 characters.&lt;/translation&gt;
    &lt;/message&gt;
&lt;/context&gt;
&lt;context&gt;
    &lt;name&gt;CDeviceListView&lt;/name&gt;
    &lt;message&gt;
        &lt;source&gt;Moving&lt;/source&gt;
        &lt;translation&gt;Moving&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Host&lt;/source&gt;
        &lt;translation&gt;Host&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Switch&lt;/source&gt;
        &lt;translation&gt;Switch&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Managed switch&lt;/source&gt;
        &lt;translation&gt;Managed switch&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Hub&lt;/source&gt;
        &lt;translation&gt;Hub&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Router&lt;/source&gt;
        &lt;translation&gt;Router&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Connection&lt;/source&gt;
        &lt;translation&gt;Connection&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Insert new device&lt;/source&gt;
        &lt;translation&gt;Insert new device&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Delete user device&lt;/source&gt;
        &lt;translation&gt;Delete user device&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Properties&lt;/source&gt;
        &lt;translation&gt;Properties&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;User device&lt;/source&gt;
        &lt;translation&gt;User device&lt;/translation&gt;
    &lt;/message&gt;
&lt;/context&gt;
&lt;context&gt;
    &lt;name&gt;CMainFrame&lt;/name&gt;
    &lt;message&gt;
        &lt;source&gt;Kelvaran topology (*.ntw)&lt;/source&gt;
        &lt;translation&gt;Kelvaran topology (*.ntw)&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;simulation mode holds at a frame: press Step or Play to finish the edit&lt;/source&gt;
        &lt;translation&gt;simulation mode holds at a frame: press Step or Play to finish the edit&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;is paused: press Resume or Step to finish the edit&lt;/source&gt;
        &lt;translation&gt;is paused: press Resume or Step to finish the edit&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Devices&lt;/source&gt;
        &lt;translation&gt;Devices&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Event log&lt;/source&gt;
        &lt;translation&gt;Event log&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Simulation&lt;/source&gt;
        &lt;translation&gt;Simulation&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Simulation &amp;mode&lt;/source&gt;
        &lt;translation&gt;Simulation &amp;mode&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Stop the clock before each frame and watch it travel its cable&lt;/source&gt;
        &lt;translation&gt;Stop the clock before each frame and watch it travel its cable&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Add &amp;ping&lt;/source&gt;
        &lt;translation&gt;Add &amp;ping&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;In simulation mode: click a source and a target device to send one echo&lt;/source&gt;
        &lt;translation&gt;In simulation mode: click a source and a target device to send one echo&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;New&lt;/source&gt;
        &lt;translation&gt;&amp;New&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Open...&lt;/source&gt;
        &lt;translation&gt;&amp;Open...&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Open&lt;/source&gt;
        &lt;translation&gt;Open&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Save &amp;As...&lt;/source&gt;
        &lt;translation&gt;Save &amp;As...&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Save As&lt;/source&gt;
        &lt;translation&gt;Save As&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Save&lt;/source&gt;
        &lt;translation&gt;&amp;Save&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;E&amp;xit&lt;/source&gt;
        &lt;translation&gt;E&amp;xit&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Undo&lt;/source&gt;
        &lt;translation&gt;&amp;Undo&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Redo&lt;/source&gt;
        &lt;translation&gt;&amp;Redo&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Cu&amp;t&lt;/source&gt;
        &lt;translation&gt;Cu&amp;t&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Copy&lt;/source&gt;
        &lt;translation&gt;&amp;Copy&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Paste&lt;/source&gt;
        &lt;translation&gt;&amp;Paste&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Paste &amp;Special...&lt;/source&gt;
        &lt;translation&gt;Paste &amp;Special...&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Delete&lt;/source&gt;
        &lt;translation&gt;Delete&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Properties&lt;/source&gt;
        &lt;translation&gt;Properties&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Toolbar&lt;/source&gt;
        &lt;translation&gt;&amp;Toolbar&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Status Bar&lt;/source&gt;
        &lt;translation&gt;&amp;Status Bar&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Fit to window&lt;/source&gt;
        &lt;translation&gt;&amp;Fit to window&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Zoom &amp;in&lt;/source&gt;
        &lt;translation&gt;Zoom &amp;in&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Zoom &amp;out&lt;/source&gt;
        &lt;translation&gt;Zoom &amp;out&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Actual size&lt;/source&gt;
        &lt;translation&gt;&amp;Actual size&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Spanning-tree &amp;legend&lt;/source&gt;
        &lt;translation&gt;Spanning-tree &amp;legend&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Arrow&lt;/source&gt;
        &lt;translation&gt;Arrow&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Host&lt;/source&gt;
        &lt;translation&gt;Host&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Switch&lt;/source&gt;
        &lt;translation&gt;Switch&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Router&lt;/source&gt;
        &lt;translation&gt;Router&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Connection&lt;/source&gt;
        &lt;translation&gt;Connection&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Insert new device&lt;/source&gt;
        &lt;translation&gt;Insert new device&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;About Kelvaran...&lt;/source&gt;
        &lt;translation&gt;&amp;About Kelvaran...&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Save log window&lt;/source&gt;
        &lt;translation&gt;Save log window&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Memory limit...&lt;/source&gt;
        &lt;translation&gt;Memory limit...&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Pause&lt;/source&gt;
        &lt;translation&gt;Pause&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Pause or resume the simulated clock&lt;/source&gt;
        &lt;translation&gt;Pause or resume the simulated clock&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Resume&lt;/source&gt;
        &lt;translation&gt;Resume&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Step&lt;/source&gt;
        &lt;translation&gt;Step&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Advance the paused clock by one refresh period&lt;/source&gt;
        &lt;translation&gt;Advance the paused clock by one refresh period&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Next pane&lt;/source&gt;
        &lt;translation&gt;Next pane&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Previous pane&lt;/source&gt;
        &lt;translation&gt;Previous pane&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Back to the arrow&lt;/source&gt;
        &lt;translation&gt;Back to the arrow&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;File&lt;/source&gt;
        &lt;translation&gt;&amp;File&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Recent File&lt;/source&gt;
        &lt;translation&gt;Recent File&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Edit&lt;/source&gt;
        &lt;translation&gt;&amp;Edit&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;View&lt;/source&gt;
        &lt;translation&gt;&amp;View&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Language&lt;/source&gt;
        &lt;translation&gt;&amp;Language&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Slovak&lt;/source&gt;
        &lt;translation&gt;&amp;Slovak&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;English&lt;/source&gt;
        &lt;translation&gt;&amp;English&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Device&lt;/source&gt;
        &lt;translation&gt;Device&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Help&lt;/source&gt;
        &lt;translation&gt;&amp;Help&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Log&lt;/source&gt;
        &lt;translation&gt;Log&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Options&lt;/source&gt;
        &lt;translation&gt;Options&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Undo %1&lt;/source&gt;
        &lt;translation&gt;&amp;Undo %1&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;&amp;Redo %1&lt;/source&gt;
        &lt;translation&gt;&amp;Redo %1&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Memory limit&lt;/source&gt;
        &lt;translation&gt;Memory limit&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;The clock pauses when the program uses more memory than this (now %1 MB), MB:&lt;/source&gt;
        &lt;translation&gt;The clock pauses when the program uses more memory than this (now %1 MB), MB:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Standard&lt;/source&gt;
        &lt;translation&gt;Standard&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Speed of the simulated clock&lt;/source&gt;
        &lt;translation&gt;Speed of the simulated clock&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Ready&lt;/source&gt;
        &lt;translation&gt;Ready&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Simulated time&lt;/source&gt;
        &lt;translation&gt;Simulated time&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Untitled&lt;/source&gt;
        &lt;translation&gt;Untitled&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Save changes to %1?&lt;/source&gt;
        &lt;translation&gt;Save changes to %1?&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;The topology has changes that are not saved.&lt;/source&gt;
        &lt;translation&gt;The topology has changes that are not saved.&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;The log could not be written&lt;/source&gt;
        &lt;translation&gt;The log could not be written&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Log written to %1&lt;/source&gt;
        &lt;translation&gt;Log written to %1&lt;/translation&gt;
    &lt;/message&gt;
&lt;/context&gt;
&lt;context&gt;
    &lt;name&gt;CPropertyDlg&lt;/name&gt;
    &lt;message&gt;
        &lt;source&gt;The net mask must be contiguous&lt;/source&gt;
        &lt;translation&gt;The net mask must be contiguous&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Host properties&lt;/source&gt;
        &lt;translation&gt;Host properties&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;MAC address&lt;/source&gt;
        &lt;translation&gt;MAC address&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;IP address&lt;/source&gt;
        &lt;translation&gt;IP address&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Net mask&lt;/source&gt;
        &lt;translation&gt;Net mask&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Default gateway&lt;/source&gt;
        &lt;translation&gt;Default gateway&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Host name&lt;/source&gt;
        &lt;translation&gt;Host name&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Make DHCP client&lt;/source&gt;
        &lt;translation&gt;Make DHCP client&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Make DHCP server&lt;/source&gt;
        &lt;translation&gt;Make DHCP server&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Make HTTP client&lt;/source&gt;
        &lt;translation&gt;Make HTTP client&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Make HTTP server&lt;/source&gt;
        &lt;translation&gt;Make HTTP server&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Make DNS client&lt;/source&gt;
        &lt;translation&gt;Make DNS client&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Make DNS server&lt;/source&gt;
        &lt;translation&gt;Make DNS server&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Hub properties&lt;/source&gt;
        &lt;translation&gt;Hub properties&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Switch properties&lt;/source&gt;
        &lt;translation&gt;Switch properties&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Hub name&lt;/source&gt;
        &lt;translation&gt;Hub name&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Switch name&lt;/source&gt;
        &lt;translation&gt;Switch name&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Router interface configuration&lt;/source&gt;
        &lt;translation&gt;Router interface configuration&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Use selected address&lt;/source&gt;
        &lt;translation&gt;Use selected address&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;NET mask&lt;/source&gt;
        &lt;translation&gt;NET mask&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Route table configuration&lt;/source&gt;
        &lt;translation&gt;Route table configuration&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Destination&lt;/source&gt;
        &lt;translation&gt;Destination&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Next hop&lt;/source&gt;
        &lt;translation&gt;Next hop&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Interface&lt;/source&gt;
        &lt;translation&gt;Interface&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;DHCP Server configuration&lt;/source&gt;
        &lt;translation&gt;DHCP Server configuration&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;First free IP address&lt;/source&gt;
        &lt;translation&gt;First free IP address&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Prefered net mask&lt;/source&gt;
        &lt;translation&gt;Preferred net mask&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Prefered DNS server&lt;/source&gt;
        &lt;translation&gt;Preferred DNS server&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Connection properties&lt;/source&gt;
        &lt;translation&gt;Connection properties&lt;/translation&gt;
    &lt;/message&gt;
&lt;/context&gt;
&lt;context&gt;
    &lt;name&gt;CRouterPropertiesDlg&lt;/name&gt;
    &lt;message&gt;
        &lt;source&gt;Port&lt;/source&gt;
        &lt;translation&gt;Port&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Status&lt;/source&gt;
        &lt;translation&gt;Status&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;IP address&lt;/source&gt;
        &lt;translation&gt;IP address&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Net mask&lt;/source&gt;
        &lt;translation&gt;Net mask&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;MAC address&lt;/source&gt;
        &lt;translation&gt;MAC address&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Number&lt;/source&gt;
        &lt;translation&gt;Number&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Next hop&lt;/source&gt;
        &lt;translation&gt;Next hop&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Metric&lt;/source&gt;
        &lt;translation&gt;Metric&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Connect&lt;/source&gt;
        &lt;translation&gt;Connect&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Configure interface&lt;/source&gt;
        &lt;translation&gt;Configure interface&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;This router has no interface yet: press Insert interface to add one.&lt;/source&gt;
        &lt;translation&gt;This router has no interface yet: press Insert interface to add one.&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Router properties&lt;/source&gt;
        &lt;translation&gt;Router properties&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Insert interface&lt;/source&gt;
        &lt;translation&gt;Insert interface&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Insert table item&lt;/source&gt;
        &lt;translation&gt;Insert table item&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;OK&lt;/source&gt;
        &lt;translation&gt;OK&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Interfaces&lt;/source&gt;
        &lt;translation&gt;Interfaces&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Routing table&lt;/source&gt;
        &lt;translation&gt;Routing table&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Router properties - choose the port of %1&lt;/source&gt;
        &lt;translation&gt;Router properties - choose the port of %1&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;A cable from %1 is being connected to %2: select the interface and press Connect.&lt;/source&gt;
        &lt;translation&gt;A cable from %1 is being connected to %2: select the interface and press Connect.&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Connected&lt;/source&gt;
        &lt;translation&gt;Connected&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Select the interface to configure&lt;/source&gt;
        &lt;translation&gt;Select the interface to configure&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Select the interface to connect&lt;/source&gt;
        &lt;translation&gt;Select the interface to connect&lt;/translation&gt;
    &lt;/message&gt;
&lt;/context&gt;
&lt;context&gt;
    &lt;name&gt;CSimulationPane&lt;/name&gt;
    &lt;message&gt;
        &lt;source&gt;Step&lt;/source&gt;
        &lt;translation&gt;Step&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Play&lt;/source&gt;
        &lt;translation&gt;Play&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Back to real time&lt;/source&gt;
        &lt;translation&gt;Back to real time&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Back&lt;/source&gt;
        &lt;translation&gt;Back&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;The frame before: the document as opened runs again with the same inputs&lt;/source&gt;
        &lt;translation&gt;The frame before: the document as opened runs again with the same inputs&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Reset&lt;/source&gt;
        &lt;translation&gt;Reset&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;The document as opened, its clock at 0&lt;/source&gt;
        &lt;translation&gt;The document as opened, its clock at 0&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Add ping&lt;/source&gt;
        &lt;translation&gt;Add ping&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Click a source and a target device: one echo goes from the source to the target&lt;/source&gt;
        &lt;translation&gt;Click a source and a target device: one echo goes from the source to the target&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Play speed&lt;/source&gt;
        &lt;translation&gt;Play speed&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Speed&lt;/source&gt;
        &lt;translation&gt;Speed&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Show:&lt;/source&gt;
        &lt;translation&gt;Show:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;other&lt;/source&gt;
        &lt;translation&gt;other&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Time&lt;/source&gt;
        &lt;translation&gt;Time&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;From&lt;/source&gt;
        &lt;translation&gt;From&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;To&lt;/source&gt;
        &lt;translation&gt;To&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Protocol&lt;/source&gt;
        &lt;translation&gt;Protocol&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Summary&lt;/source&gt;
        &lt;translation&gt;Summary&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Back cannot run the session again after edits of the topology; use Reset&lt;/source&gt;
        &lt;translation&gt;Back cannot run the session again after edits of the topology; use Reset&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;No frame stepped yet&lt;/source&gt;
        &lt;translation&gt;No frame stepped yet&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;This is the first frame stepped; Reset goes further&lt;/source&gt;
        &lt;translation&gt;This is the first frame stepped; Reset goes further&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Back at frame %1&lt;/source&gt;
        &lt;translation&gt;Back at frame %1&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Reset: the document as opened, the clock at 0&lt;/source&gt;
        &lt;translation&gt;Reset: the document as opened, the clock at 0&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Add ping: click the source host or router&lt;/source&gt;
        &lt;translation&gt;Add ping: click the source host or router&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;%1 sends no echoes: click a host or router as the source&lt;/source&gt;
        &lt;translation&gt;%1 sends no echoes: click a host or router as the source&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Add ping from %1: click the target device&lt;/source&gt;
        &lt;translation&gt;Add ping from %1: click the target device&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Ping from %1 to %2 sent: Step to follow it&lt;/source&gt;
        &lt;translation&gt;Ping from %1 to %2 sent: Step to follow it&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;The simulation is not running&lt;/source&gt;
        &lt;translation&gt;The simulation is not running&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Nothing to step: no frame is going to be sent&lt;/source&gt;
        &lt;translation&gt;Nothing to step: no frame is going to be sent&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;No frame within %1 s&lt;/source&gt;
        &lt;translation&gt;No frame within %1 s&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;%1 port %2 -&gt; %3 port %4 at %5&lt;/source&gt;
        &lt;translation&gt;%1 port %2 -&gt; %3 port %4 at %5&lt;/translation&gt;
    &lt;/message&gt;
&lt;/context&gt;
&lt;context&gt;
    &lt;name&gt;CWorkspaceView&lt;/name&gt;
    &lt;message&gt;
        &lt;source&gt;Add %1&lt;/source&gt;
        &lt;translation&gt;Add %1&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Insert interface %1 into %2&lt;/source&gt;
        &lt;translation&gt;Insert interface %1 into %2&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Configure interface %1 of %2&lt;/source&gt;
        &lt;translation&gt;Configure interface %1 of %2&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Insert table item %1 into %2&lt;/source&gt;
        &lt;translation&gt;Insert table item %1 into %2&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Host&lt;/source&gt;
        &lt;translation&gt;Host&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Hub&lt;/source&gt;
        &lt;translation&gt;Hub&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Switch&lt;/source&gt;
        &lt;translation&gt;Switch&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Managed switch&lt;/source&gt;
        &lt;translation&gt;Managed switch&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Router&lt;/source&gt;
        &lt;translation&gt;Router&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Blocking&lt;/source&gt;
        &lt;translation&gt;Blocking&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Listening&lt;/source&gt;
        &lt;translation&gt;Listening&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Learning&lt;/source&gt;
        &lt;translation&gt;Learning&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Forwarding&lt;/source&gt;
        &lt;translation&gt;Forwarding&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Add host&lt;/source&gt;
        &lt;translation&gt;Add host&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Add hub&lt;/source&gt;
        &lt;translation&gt;Add hub&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Add switch&lt;/source&gt;
        &lt;translation&gt;Add switch&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Add managed switch&lt;/source&gt;
        &lt;translation&gt;Add managed switch&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Add router&lt;/source&gt;
        &lt;translation&gt;Add router&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Zoom %1 %&lt;/source&gt;
        &lt;translation&gt;Zoom %1 %&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;%1: click on the workspace to place one (Escape: back to the arrow)&lt;/source&gt;
        &lt;translation&gt;%1: click on the workspace to place one (Escape: back to the arrow)&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Connection: click the device at the other end (Escape cancels)&lt;/source&gt;
        &lt;translation&gt;Connection: click the device at the other end (Escape cancels)&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Connection: click a device, then the device at the other end, or drag from one to the other&lt;/source&gt;
        &lt;translation&gt;Connection: click a device, then the device at the other end, or drag from one to the other&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Arrow: click to select, drag to move, drag on the empty workspace to select several; right-click for more&lt;/source&gt;
        &lt;translation&gt;Arrow: click to select, drag to move, drag on the empty workspace to select several; right-click for more&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Link up&lt;/source&gt;
        &lt;translation&gt;Link up&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Link down&lt;/source&gt;
        &lt;translation&gt;Link down&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Shut down&lt;/source&gt;
        &lt;translation&gt;Shut down&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Port blocks&lt;/source&gt;
        &lt;translation&gt;Port blocks&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Listens&lt;/source&gt;
        &lt;translation&gt;Listens&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Learns&lt;/source&gt;
        &lt;translation&gt;Learns&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;being made&lt;/source&gt;
        &lt;translation&gt;being made&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;link up&lt;/source&gt;
        &lt;translation&gt;link up&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;link down&lt;/source&gt;
        &lt;translation&gt;link down&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Cable %1 port %2 - %3 port %4&lt;/source&gt;
        &lt;translation&gt;Cable %1 port %2 - %3 port %4&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Move %1&lt;/source&gt;
        &lt;translation&gt;Move %1&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Move %1 devices&lt;/source&gt;
        &lt;translation&gt;Move %1 devices&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Connect %1 and %2&lt;/source&gt;
        &lt;translation&gt;Connect %1 and %2&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Delete&lt;/source&gt;
        &lt;translation&gt;Delete&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Sniffer&lt;/source&gt;
        &lt;translation&gt;Sniffer&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Stop recording&lt;/source&gt;
        &lt;translation&gt;Stop recording&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Record to file…&lt;/source&gt;
        &lt;translation&gt;Record to file…&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Open console&lt;/source&gt;
        &lt;translation&gt;Open console&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Web client&lt;/source&gt;
        &lt;translation&gt;Web client&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Configure DHCP server&lt;/source&gt;
        &lt;translation&gt;Configure DHCP server&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Configure interface&lt;/source&gt;
        &lt;translation&gt;Configure interface&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Properties&lt;/source&gt;
        &lt;translation&gt;Properties&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Waiting for the simulated clock, which %1&lt;/source&gt;
        &lt;translation&gt;Waiting for the simulated clock, which %1&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;%1: this kind of device cannot be simulated in this build&lt;/source&gt;
        &lt;translation&gt;%1: this kind of device cannot be simulated in this build&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;The connection could not be made&lt;/source&gt;
        &lt;translation&gt;The connection could not be made&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;The console of %1 cannot be opened now&lt;/source&gt;
        &lt;translation&gt;The console of %1 cannot be opened now&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Delete %1&lt;/source&gt;
        &lt;translation&gt;Delete %1&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Delete cable&lt;/source&gt;
        &lt;translation&gt;Delete cable&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Delete %1 objects&lt;/source&gt;
        &lt;translation&gt;Delete %1 objects&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;%1 device(s) copied&lt;/source&gt;
        &lt;translation&gt;%1 device(s) copied&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Paste %1 device(s)&lt;/source&gt;
        &lt;translation&gt;Paste %1 device(s)&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Rename %1 to %2&lt;/source&gt;
        &lt;translation&gt;Rename %1 to %2&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Change properties of %1&lt;/source&gt;
        &lt;translation&gt;Change properties of %1&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Recording %1 to %2&lt;/source&gt;
        &lt;translation&gt;Recording %1 to %2&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Spanning tree&lt;/source&gt;
        &lt;translation&gt;Spanning tree&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Cable ends&lt;/source&gt;
        &lt;translation&gt;Cable ends&lt;/translation&gt;
    &lt;/message&gt;
&lt;/context&gt;
&lt;context&gt;
    &lt;name&gt;CaptureFile&lt;/name&gt;
    &lt;message&gt;
        &lt;source&gt;Capture&lt;/source&gt;
        &lt;translation&gt;Capture&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;pcapng captures (*.pcapng);;All files (*)&lt;/source&gt;
        &lt;translation&gt;pcapng captures (*.pcapng);;All files (*)&lt;/translation&gt;
    &lt;/message&gt;
&lt;/context&gt;
&lt;context&gt;
    &lt;name&gt;SnifferDlg&lt;/name&gt;
    &lt;message&gt;
        &lt;source&gt;Start&lt;/source&gt;
        &lt;translation&gt;Start&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Save as pcapng…&lt;/source&gt;
        &lt;translation&gt;Save as pcapng…&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Podrobné informácie&lt;/source&gt;
        &lt;translation&gt;Details&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;OK&lt;/source&gt;
        &lt;translation&gt;OK&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Uložené pakety:&lt;/source&gt;
        &lt;translation&gt;Stored packets:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Pocet paketov:&lt;/source&gt;
        &lt;translation&gt;Packet count:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Aktuálny paket:&lt;/source&gt;
        &lt;translation&gt;Current packet:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Smer:&lt;/source&gt;
        &lt;translation&gt;Direction:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Cas presunu:&lt;/source&gt;
        &lt;translation&gt;Transfer time:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Linková vrstva:&lt;/source&gt;
        &lt;translation&gt;Link layer:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Zdrojová MAC:&lt;/source&gt;
        &lt;translation&gt;Source MAC:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Cielová MAC:&lt;/source&gt;
        &lt;translation&gt;Destination MAC:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Protokol:&lt;/source&gt;
        &lt;translation&gt;Protocol:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Sietová vrstva:&lt;/source&gt;
        &lt;translation&gt;Network layer:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Zdrojová IP:&lt;/source&gt;
        &lt;translation&gt;Source IP:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Cielová IP:&lt;/source&gt;
        &lt;translation&gt;Destination IP:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;TTL:&lt;/source&gt;
        &lt;translation&gt;TTL:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Aplikacna vrstva:&lt;/source&gt;
        &lt;translation&gt;Application layer:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Zdrojový port:&lt;/source&gt;
        &lt;translation&gt;Source port:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Cielový port:&lt;/source&gt;
        &lt;translation&gt;Destination port:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Sekven. cislo:&lt;/source&gt;
        &lt;translation&gt;Sequence number:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Ack. cislo:&lt;/source&gt;
        &lt;translation&gt;Ack number:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Ostatné protokoly:&lt;/source&gt;
        &lt;translation&gt;Other protocols:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;ARP paket:&lt;/source&gt;
        &lt;translation&gt;ARP packet:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;ICMP paket:&lt;/source&gt;
        &lt;translation&gt;ICMP packet:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;STP paket:&lt;/source&gt;
        &lt;translation&gt;STP packet:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;RIP paket:&lt;/source&gt;
        &lt;translation&gt;RIP packet:&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;Stop&lt;/source&gt;
        &lt;translation&gt;Stop&lt;/translation&gt;
    &lt;/message&gt;
    &lt;message&gt;
        &lt;source&gt;IP protokol</translation>
    </message>
    <message>
        <source>ARP protokol</source>
        <translation>ARP protocol</translation>
    </message>
    <message>
        <source>RARP protokol</source>
        <translation>RARP protocol</translation>
    </message>
    <message>
        <source>SpanningTree protokol</source>
        <translation>SpanningTree protocol</translation>
    </message>
    <message>
        <source>ICMP protokol</source>
        <translation>ICMP protocol</translation>
    </message>
    <message>
        <source>IGMP protokol</source>
        <translation>IGMP protocol</translation>
    </message>
    <message>
        <source>TCP protokol</source>
        <translation>TCP protocol</translation>
    </message>
    <message>
        <source>UDP protokol</source>
        <translation>UDP protocol</translation>
    </message>
    <message>
        <source>Sledovanie paketov</source>
        <translation>Packet sniffer</translation>
    </message>
    <message>
        <source>Sledovanie paketov - pozastavene</source>
        <translation>Packet sniffer - paused</translation>
    </message>
</context>
<context>
    <name>WebClientDlg</name>
    <message>
        <source>Web client - %1</source>
        <translation>Web client - %1</translation>
    </message>
    <message>
        <source>GO</source>
        <translation>GO</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Finding server...</source>
        <translation>Finding server...</translation>
    </message>
    <message>
        <source>HTTP client service is not running on this machine</source>
        <translation>HTTP client service is not running on this machine</translation>
    </message>
</context>
</TS>
