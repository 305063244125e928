
From bob@kovala.example Mon, 12 Dec 94 20:00 EET
To: jim@oakbox.example.org
Subject: BBS door for Kovala mail?
Date: Mon, 12 Dec 94 20:00 EET
From: bob@kovala.example   (Bob Lindqvist)
Reply-To: 
Organization: Kovala Lakeside BBS, Tampere
X-Mailer:  Kovala/uucp Version 1.27
Message-ID: <0031@kovala.example>

Jim,

Is there a door program that lets callers of oakbox read their
Kovala mail without dropping to DOS?

Bob

--
Bob Lindqvist           bob@kovala.example
Kovala Lakeside BBS     Tampere, Finland
Mail travels at 2400 bps; patience at 300.

From bob@kovala.example Tue, 13 Dec 94 10:47 EET
To: alice
Subject: The key to the shed
Date: Tue, 13 Dec 94 10:47 EET
From: bob@kovala.example   (Bob Lindqvist)
Reply-To: 
Organization: Kovala Lakeside BBS, Tampere
X-Mailer:  Kovala/uucp Version 1.27
Message-ID: <0035@kovala.example>

Alice,

Encrypted with your demo key, because of what is in it.  Use
File > Decrypt in the message window; the pass phrase is the one
we agreed on (see demo/pgp/README.md if you forgot it).

-----BEGIN PGP MESSAGE-----

hF4D60gNSgGls+ESAQdAmVmWcX5reEYuHqSAdStAL0fA5GanLns9dDP91aziBmUw
JKcEa91V2ghQa84Xmi5p4gziCP+pLQ/FlixhC6RVS3TMsTMmB20uMgKkf1bHEUDu
0sA+ARxFk2bFcbOYbu4taVabCSeYC18bCjY+BMBYIbvCoH8YjlPdAXJXG7miWewF
68wvlVer1Gvj8b6kFm9KXO8WBHFroHfiRPduEsMP5huWpJKI4M73wlJR/NMj5GjQ
UUvaKk4Bn/qcGRZ0umG/+TC8WpNWUTMJZ12Q9JztKFnuphV3gwPlM/eE10M4JD4C
Koc0sHKUBKKAz3NjZLY/yhtGXVPXjySo/SoVk8ispYwSYP+nwdzbE+YLlz0l/1Np
cCD+wJfEq7QENpBogSosaZW0AIY6wtIZZ1JvzFaRythou5T+BhrDHAdv2zRSdZXH
bRqx69e0N5e1XALi/7psLwI=
=CyDp
-----END PGP MESSAGE-----

The rest is not secret: I will be away from Thursday to Sunday.

Bob

--
Bob Lindqvist           bob@kovala.example
Kovala Lakeside BBS     "Mail travels at 2400 bps, patience at 300."

From bob@kovala.example Tue, 13 Dec 94 11:02 EET
To: kari@nordhub.example.net
Subject: Re: kvtools.tgz (part 3/3)
Date: Tue, 13 Dec 94 11:02 EET
From: bob@kovala.example   (Bob Lindqvist)
Reply-To: 
Organization: Kovala Lakeside BBS, Tampere
In-Reply-To: <199412130641.AA12003@nordhub.example.net>
X-Mailer:  Kovala/uucp Version 1.27
Message-ID: <0036@kovala.example>

Kari,

All three parts arrived (in the order 1, 3, 2 -- oakbox was slow again)
and the archive unpacked fine.  POLLNITE.BAT is already in use here.

Could you also put kv127.zip somewhere I can fetch it?  I queued a
request for ~/kvtools/kv127.zip.

Thanks,
Bob

--
Bob Lindqvist           bob@kovala.example
Kovala Lakeside BBS     Tampere, Finland
A UUCP path is just a map with the roads written backwards.
